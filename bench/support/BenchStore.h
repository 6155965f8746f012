#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "engine/Store.h"

namespace bench {

/// A fresh directory under ZANFRAY_BENCH_DIR (default /tmp), removed at the end: the disk it sits on is what
/// a store write measures.
class BenchDir {
public:
    BenchDir() {
        const char* base = std::getenv("ZANFRAY_BENCH_DIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/zanfray-bench-XXXXXX";
        const char* made = mkdtemp(pattern.data());
        m_path = made ? made : "";
    }
    ~BenchDir() {
        std::error_code ec;
        if (!m_path.empty()) std::filesystem::remove_all(m_path, ec);
    }
    BenchDir(const BenchDir&) = delete;
    BenchDir& operator=(const BenchDir&) = delete;

    /// "" when no directory could be made (a store there lives in memory).
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

/// A store in a fresh BenchDir, the current store while it lives.
class BenchStore {
public:
    BenchStore() : m_store(m_dir.path()) { engine::Store::setCurrent(&m_store); }
    ~BenchStore() { engine::Store::setCurrent(nullptr); }
    BenchStore(const BenchStore&) = delete;
    BenchStore& operator=(const BenchStore&) = delete;

    engine::Store& store() { return m_store; }
    const std::string& path() const { return m_dir.path(); }

private:
    BenchDir m_dir;
    engine::Store m_store;
};

}  // namespace bench
