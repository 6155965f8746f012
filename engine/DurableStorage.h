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
    /// progress write's copy never waits behind megabytes of cached pictures. Held back while a hold lasts.
    static void cacheWritten();
    /// One more hold on the content cache's copies: a copy takes the page's thread for a while per
    /// megabyte, which a fight's frames cannot spare. Writes meanwhile are copied when the last hold ends,
    /// or when the page is hidden.
    static void holdCacheCopies();
    /// Ends one hold.
    static void releaseCacheCopies();
    /// The page is being hidden (it may not come back): held writes are copied now.
    static void pageHidden();
    /// How many copies of the content cache this process has asked for (tests).
    static long long cacheCopiesAsked();
};

}  // namespace engine
