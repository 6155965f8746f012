#pragma once

namespace engine {

/// Where the data directory is only a memory copy of durable storage (a web page's IndexedDB-backed
/// folder), the copy back after a committed write. On the desktop the file system is durable: nothing.
class DurableStorage {
public:
    /// A write in the data directory has committed: the folder is copied to durable storage soon (writes
    /// that follow in the same frame share one copy).
    static void committed();
    /// Made content was kept in the content cache: copied to durable storage later and on its own, so a
    /// progress write's copy never waits behind megabytes of cached pictures.
    static void cacheWritten();
};

}  // namespace engine
