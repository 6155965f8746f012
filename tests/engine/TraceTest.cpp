/*
 * Checks the one-line JSON records that Trace writes, the number and string forms inside them, and
 * the escaped text that logValue and debugLog produce. A small strict JSON reader, separate from
 * the code under test, turns a written line back into key and value pairs, so tests can compare
 * both the exact bytes and what they decode to. Tests that need a file share a fixture that opens
 * a trace in a fresh directory and fixes its clock. Trace is used through static calls, so its
 * file, listener and clock outlive a test unless they are put back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <sstream>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "engine/Log.h"
#include "engine/Trace.h"

namespace {

namespace fs = std::filesystem;
using engine::Trace;
using engine::TraceField;

// A strict reader for the flat objects the trace writes: string, number, true/false and null values.
struct Json {
    enum Kind { String, Number, Bool, Null } kind = Null;
    std::string text;  // a string's decoded bytes, or a number's literal
    bool flag = false;
};
using JsonObject = std::vector<std::pair<std::string, Json>>;

// One cursor moves forward through the text, and a method that returns false may leave it
// anywhere, so a reader is good for one call to object. Spaces between tokens are rejected,
// because take compares the very next character. A nested object or array falls through value_ to
// number, which finds no digit and fails.
class FlatJsonReader {
public:
    explicit FlatJsonReader(const std::string& text) : m_s(text) {}

    // Appends pairs in the order read and keeps repeated keys, so order and duplicates stay
    // visible to the tests. After a failure, out still holds the pairs read before it.
    bool object(JsonObject& out) {
        if (!take('{')) return false;
        if (take('}')) return atEnd();
        do {
            std::string key;
            Json value;
            if (!string(key) || !take(':') || !value_(value)) return false;
            out.emplace_back(std::move(key), std::move(value));
        } while (take(','));
        return take('}') && atEnd();
    }

private:
    bool atEnd() const { return m_i == m_s.size(); }
    bool take(char c) {
        if (m_i < m_s.size() && m_s[m_i] == c) {
            ++m_i;
            return true;
        }
        return false;
    }
    // A word that does not match leaves the cursor where it was, which lets value_ try the next
    // one.
    bool literal(const char* word) {
        const std::string w(word);
        if (m_s.compare(m_i, w.size(), w) != 0) return false;
        m_i += w.size();
        return true;
    }
    bool value_(Json& v) {
        if (m_i >= m_s.size()) return false;
        if (m_s[m_i] == '"') {
            v.kind = Json::String;
            return string(v.text);
        }
        if (literal("true") || literal("false")) {
            v.kind = Json::Bool;
            v.flag = m_s[m_i - 1] == 'e' && m_s[m_i - 2] == 'u';  // "true" ends in "ue"
            return true;
        }
        if (literal("null")) {
            v.kind = Json::Null;
            return true;
        }
        v.kind = Json::Number;
        return number(v.text);
    }
    bool digits() {
        const std::size_t start = m_i;
        while (m_i < m_s.size() && std::isdigit(static_cast<unsigned char>(m_s[m_i]))) ++m_i;
        return m_i > start;
    }
    bool number(std::string& out) {
        const std::size_t start = m_i;
        take('-');
        // A leading zero stands alone: from "012" the number is "0", and object then fails on the
        // 1 where it wants a comma or a brace.
        if (take('0')) {
        } else if (!digits()) {
            return false;
        }
        if (take('.') && !digits()) return false;
        if (take('e') || take('E')) {
            if (!take('+')) take('-');
            if (!digits()) return false;
        }
        out = m_s.substr(start, m_i - start);
        return true;
    }
    // Splits the code point into six-bit groups behind a lead byte that tells the length. For 0xE9
    // the lead is 0xC0 | 3 = 0xC3 and the second byte is 0x80 | 0x29 = 0xA9.
    static void appendUtf8(std::string& out, std::uint32_t cp) {
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    bool hex4(std::uint32_t& cp) {
        if (m_i + 4 > m_s.size()) return false;
        cp = 0;
        for (int k = 0; k < 4; ++k) {
            const char c = m_s[m_i++];
            cp <<= 4;
            if (c >= '0' && c <= '9') cp |= static_cast<std::uint32_t>(c - '0');
            else if (c >= 'a' && c <= 'f') cp |= static_cast<std::uint32_t>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F') cp |= static_cast<std::uint32_t>(c - 'A' + 10);
            else return false;
        }
        return true;
    }
    // Appends the decoded bytes to out without clearing it. Bytes from 0x80 up are copied as they
    // are, and text that ends before the closing quote fails.
    bool string(std::string& out) {
        if (!take('"')) return false;
        while (m_i < m_s.size()) {
            const unsigned char c = static_cast<unsigned char>(m_s[m_i++]);
            if (c == '"') return true;
            if (c < 0x20) return false;  // raw control characters are not JSON
            if (c != '\\') {
                out += static_cast<char>(c);
                continue;
            }
            if (m_i >= m_s.size()) return false;
            const char e = m_s[m_i++];
            switch (e) {
                case '"': out += '"'; break;
                case '\\': out += '\\'; break;
                case '/': out += '/'; break;
                case 'b': out += '\b'; break;
                case 'f': out += '\f'; break;
                case 'n': out += '\n'; break;
                case 'r': out += '\r'; break;
                case 't': out += '\t'; break;
                case 'u': {
                    std::uint32_t cp;
                    if (!hex4(cp)) return false;
                    // A high surrogate is half a character and must be followed at once by an
                    // escaped low one. For D83D DE00 the sum is 0x10000 + (0x3D << 10) + 0x200 =
                    // 0x1F600.
                    if (cp >= 0xD800 && cp <= 0xDBFF) {
                        std::uint32_t low;
                        if (!take('\\') || !take('u') || !hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
                        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                    }
                    appendUtf8(out, cp);
                    break;
                }
                default:
                    return false;
            }
        }
        return false;
    }

    // A reference and not a copy, so the string must outlive the reader; parse uses the reader
    // within a single expression.
    const std::string& m_s;
    std::size_t m_i = 0;
};

// Uses EXPECT because a gtest ASSERT cannot stand in a function that returns a value. A bad line
// marks the test failed, and the pairs read so far still come back.
JsonObject parse(const std::string& line) {
    JsonObject out;
    EXPECT_TRUE(FlatJsonReader(line).object(out)) << "not one flat JSON object: " << line;
    return out;
}

class TraceFile : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X characters, so the pattern has to be a
        // writable array.
        char pattern[] = "/tmp/zanfray-trace-XXXXXX";
        m_dir = mkdtemp(pattern);
        m_path = m_dir + "/trace.jsonl";
        ASSERT_TRUE(Trace::open(m_path));
        // A constant clock makes the written t and f values predictable; a test that cares about
        // them sets its own.
        setClock(0.0, 0);
    }
    // The file is closed before its directory goes. The listener is cleared because it may hold
    // references to locals of a finished test. The error_code form of remove_all reports failure
    // without throwing.
    void TearDown() override {
        Trace::close();
        Trace::setListener({});
        Trace::setClock({}, {});
        std::error_code ec;
        fs::remove_all(m_dir, ec);
    }
    void setClock(double seconds, std::int64_t frame) {
        Trace::setClock([seconds] { return seconds; }, [frame] { return frame; });
    }
    // The lines written so far, read while the file is still open.
    std::vector<std::string> lines() const {
        std::ifstream in(m_path, std::ios::binary);
        std::vector<std::string> out;
        for (std::string line; std::getline(in, line);) out.push_back(line);
        return out;
    }
    std::string m_dir;
    std::string m_path;
};

TEST_F(TraceFile, EachEventIsOneFlushedLineWithTimeFrameAndTypeFirstThenItsFieldsInOrder) {
    setClock(2.5, 150);
    Trace::event("hit", {{"receiver", "NiaRo(Clone)"},
                         {"tag", "Fist"},
                         {"damage", 2},
                         {"health", 97.5},
                         {"blocked", false},
                         {"pointer", std::int64_t{1} << 40}});
    // A sixtieth is 0.01666..., and t is expected as 0.017: time is rounded to milliseconds, while
    // plain number fields keep full precision.
    setClock(1.0 / 60.0, 1);
    Trace::event("quit");

    // Read before close: every line reaches the file when it is written.
    const auto written = lines();
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(written[0],
              R"j({"t":2.5,"f":150,"ev":"hit","receiver":"NiaRo(Clone)","tag":"Fist","damage":2,"health":97.5,)j"
              R"j("blocked":false,"pointer":1099511627776})j");
    EXPECT_EQ(written[1], R"({"t":0.017,"f":1,"ev":"quit"})");

    const JsonObject hit = parse(written[0]);
    std::vector<std::string> keys;
    for (const auto& [key, value] : hit) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"t", "f", "ev", "receiver", "tag", "damage", "health", "blocked",
                                              "pointer"}));
}

TEST(TraceNumbers, AreShortestRoundTripAndNonFiniteIsNull) {
    const struct {
        double value;
        const char* written;
    } cases[] = {
        {2.0, "2"},
        {97.5, "97.5"},
        {0.1, "0.1"},
        {-0.25, "-0.25"},
        {1.0 / 3.0, "0.3333333333333333"},
        {123456789.125, "123456789.125"},
        {1e21, "1e+21"},
        {1e-7, "1e-07"},
        {std::numeric_limits<double>::quiet_NaN(), "null"},
        {std::numeric_limits<double>::infinity(), "null"},
        {-std::numeric_limits<double>::infinity(), "null"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Trace::number(c.value), c.written);
        // strtod turns "null" into 0 and NaN equals nothing, so the way back is checked for finite
        // values alone.
        if (std::isfinite(c.value)) {
            EXPECT_EQ(std::strtod(Trace::number(c.value).c_str(), nullptr), c.value) << "round trip";
        }
    }
}

// Widened to double, 0.1f is 0.10000000149011612. The line must say 0.1, so the field has to
// remember that it came from a float, although its value is held as a double.
TEST(TraceNumbers, FloatFieldsAreWrittenAsTheFloatsShortestDecimal) {
    const struct {
        float value;
        const char* written;
    } cases[] = {
        {0.1f, "0.1"}, {12.3f, "12.3"}, {97.5f, "97.5"}, {100.0f, "100"}, {16777216.0f, "16777216"},
        {3.4028235e38f, "3.4028235e+38"},
        {std::numeric_limits<float>::quiet_NaN(), "null"},
    };
    for (const auto& c : cases) {
        const TraceField field("v", c.value);
        const std::string line = Trace::formatLine(0, 0, "x", {field});
        EXPECT_EQ(line, std::string(R"({"t":0,"f":0,"ev":"x","v":)") + c.written + "}");
        if (std::isfinite(c.value)) {
            EXPECT_EQ(static_cast<float>(std::get<double>(field.value)), c.value) << "the float is kept exactly";
        }
    }
}

TEST(TraceStrings, EscapeSoEveryLineParsesBackToTheSameText) {
    const struct {
        std::string text;
        const char* quoted;
    } cases[] = {
        {"plain", R"("plain")"},
        {"say \"hi\"", R"("say \"hi\"")"},
        {"back\\slash", R"("back\\slash")"},
        {"line\nbreak\ttab\rcr", R"("line\u000Abreak\u0009tab\u000Dcr")"},
        {std::string("nul\0x", 5), R"("nul\u0000x")"},
        {"\x01\x1f\x7f", R"("\u0001\u001F\u007F")"},
        {"Zebrun \xc3\xa9 \xe2\x98\x83 \xf0\x9f\x98\x80", "\"Zebrun \xc3\xa9 \xe2\x98\x83 \xf0\x9f\x98\x80\""},
        {"a/b", R"("a/b")"},
        {"'); DROP TABLE settings; --", R"("'); DROP TABLE settings; --")"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Trace::quote(c.text), c.quoted);
        // The text serves as key and value at once, so one line tests both paths. Index 3 is the
        // first free field, after t, f and ev.
        const auto object = parse(Trace::formatLine(0, 0, "log", {{c.text, c.text}}));
        ASSERT_EQ(object.size(), 4u);
        EXPECT_EQ(object[3].first, c.text) << "keys are escaped too";
        EXPECT_EQ(object[3].second.text, c.text);
    }
}

TEST(TraceStrings, BytesThatAreNotUtf8BecomeReplacementCharacters) {
    const struct {
        std::string text;
        const char* quoted;
    } cases[] = {
        {"\xff", R"("\ufffd")"},
        {"a\xc3", R"("a\ufffd")"},               // cut short
        {"\xc0\xaf", R"("\ufffd\ufffd")"},       // overlong
        {"\xed\xa0\x80", R"("\ufffd\ufffd\ufffd")"},  // a surrogate
        {"\xe2\x98", R"("\ufffd\ufffd")"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Trace::quote(c.text), c.quoted);
        parse(Trace::formatLine(0, 0, "log", {{"text", c.text}}));
    }
}

TEST_F(TraceFile, TheListenerHearsEveryEventAfterItIsWrittenWithOrWithoutAFile) {
    std::vector<std::string> heard;
    std::vector<std::size_t> linesWhenHeard;
    // The count is taken before "echo" is written, so it shows the state at the moment of the
    // call. The event written here is itself heard, and without the test on "scene" the listener
    // would keep setting itself off.
    Trace::setListener([&](const std::string& ev) {
        heard.push_back(ev);
        linesWhenHeard.push_back(lines().size());
        // A listener may write an event of its own.
        if (ev == "scene") Trace::event("echo");
    });
    Trace::event("scene", {{"name", "FirstScene"}});
    Trace::close();
    Trace::event("play");

    EXPECT_EQ(heard, (std::vector<std::string>{"scene", "echo", "play"}));
    EXPECT_EQ(linesWhenHeard[0], 1u) << "the line is on disk before the listener runs";
    EXPECT_EQ(lines().size(), 2u) << "nothing written once the file is closed";
}

// The limit of 200 counts shown bytes, and the bracketed length counts the original ones.
// Characters and escapes are dropped whole: 199 letters and a two-byte é show 199 letters and a
// length of 201. A backslash is doubled so that the typed text \xFF cannot be taken for an escaped
// byte.
TEST(LogValues, AreCutToTheLimitWithTheirLengthAndEscapeWhatIsNotPrintableUtf8) {
    struct Case {
        const char* what;
        std::string value;
        std::string shown;
    };
    const std::string a200(200, 'a');
    const Case cases[] = {
        {"plain", "Arcade", "Arcade"},
        {"empty", "", ""},
        {"at the limit", a200, a200},
        {"one past it", a200 + "b", a200 + "...[201 bytes]"},
        {"ten megabytes", std::string(10'485'760, 'k'), std::string(200, 'k') + "...[10485760 bytes]"},
        {"characters", "Zé€😀", "Zé€😀"},
        {"a character at the cut", std::string(199, 'a') + "é", std::string(199, 'a') + "...[201 bytes]"},
        {"an escape at the cut", std::string(198, 'a') + "\x01" + "b",
         std::string(198, 'a') + "...[200 bytes]"},
        {"escapes count toward the limit", std::string(150, '\x01'),
         [] {
             std::string s;
             for (int i = 0; i < 50; ++i) s += "\\x01";
             return s + "...[150 bytes]";
         }()},
        {"a stray byte",
         "Ar\xFF"
         "cade",
         "Ar\\xFFcade"},
        {"a lone continuation byte", "\x80x", "\\x80x"},
        {"an overlong form", "\xC0\xAF", "\\xC0\\xAF"},
        {"a surrogate", "\xED\xA0\x80", "\\xED\\xA0\\x80"},
        {"past U+10FFFF", "\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},
        {"a cut character at the end", "ok\xE2\x82", "ok\\xE2\\x82"},
        {"line breaks and tabs", "a\nb\tc\rd", "a\\nb\\tc\\rd"},
        {"a terminal escape", "\x1B[31mred\x7F", "\\x1B[31mred\\x7F"},
        {"a nul", std::string("a\0b", 3), "a\\x00b"},
        {"a C1 control", "x\xC2\x85y", "x\\u0085y"},
        {"a backslash", "C:\\xFF", "C:\\\\xFF"},
    };
    for (const Case& c : cases) EXPECT_EQ(engine::logValue(c.value), c.shown) << c.what;
}

TEST_F(TraceFile, ALogLineStaysOneLineOfUtf8WhateverItsTextHolds) {
    testing::internal::CaptureStderr();
    // The literal is split after \xFF because c, a, d and e are hex digits and would be read as
    // part of the escape.
    engine::debugLog(
        std::string("mode Ar\xFF"
                    "cade\nzanfray: forged\x1B[2J"));
    const std::string err = testing::internal::GetCapturedStderr();
    // The newline in the text becomes a backslash and an n, so the second "zanfray: " stays in mid
    // line; the real newline at the end is the log's own.
    EXPECT_EQ(err, "zanfray: mode Ar\\xFFcade\\nzanfray: forged\\x1B[2J\n");
    const auto written = lines();
    ASSERT_EQ(written.size(), 1u);
    // JSON doubles the backslashes again and parse undoes that one layer, which leaves the same
    // text as on stderr.
    EXPECT_EQ(parse(written[0])[3].second.text, "mode Ar\\xFFcade\\nzanfray: forged\\x1B[2J");
}

TEST(TraceOpen, FailsForAPathThatCannotBeCreated) {
    char pattern[] = "/tmp/zanfray-trace-XXXXXX";
    const std::string dir = mkdtemp(pattern);
    // The temporary stream closes at the end of the statement. A regular file cannot have
    // children, so opening a path below it fails whatever the user's permissions.
    std::ofstream(dir + "/afile") << "x";
    EXPECT_FALSE(Trace::open(dir + "/afile/sub/trace.jsonl"));
    EXPECT_FALSE(Trace::isOpen());
    Trace::event("spawn", {{"object", "x"}});  // harmless with no file
    fs::remove_all(dir);
}

TEST_F(TraceFile, DebugLogWritesStderrAndALogEventAndTheOnceFormOncePerKey) {
    testing::internal::CaptureStderr();
    engine::debugLog("unknown operation \"Foo\"");
    engine::debugLogOnce("TraceTest.once", "first");
    // Same key, other text: the key decides, so this call is silent on stderr and in the file.
    engine::debugLogOnce("TraceTest.once", "second");
    engine::debugLogOnce("TraceTest.other", "third");
    const std::string err = testing::internal::GetCapturedStderr();

    EXPECT_EQ(err, "zanfray: unknown operation \"Foo\"\nzanfray: first\nzanfray: third\n");
    const auto written = lines();
    ASSERT_EQ(written.size(), 3u);
    const auto first = parse(written[0]);
    ASSERT_EQ(first.size(), 4u);
    EXPECT_EQ(first[2].second.text, "log");
    EXPECT_EQ(first[3].first, "text");
    EXPECT_EQ(first[3].second.text, "unknown operation \"Foo\"");
    EXPECT_EQ(parse(written[2])[3].second.text, "third");
}

}  // namespace
