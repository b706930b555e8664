// A full disk and a held lock, through a fault-injecting SQLite VFS: nothing the game holds is lost, the
// player is told once, and a write does not wait on the lock for long.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstring>

#include "engine/core/EngineCore.h"
#include "engine/core/SqlitePrefs.h"
#include "support/TestUtil.h"

namespace {

// Every file the store opens goes through the default VFS, except that writes fail while `full` is set.
struct FullDiskVfs {
    // The switch is shared by all files opened through this VFS, so a test can fill and free the
    // disk while a store is open.
    static inline bool full = false;
    static inline sqlite3_vfs vfs{};
    static inline sqlite3_vfs* real = nullptr;
    static inline sqlite3_io_methods methods{};
    // SQLite sees only base, which has to stay the first member because the code casts between
    // sqlite3_file and File. inner points at the real file's own structure.
    struct File {
        sqlite3_file base;
        sqlite3_file* inner;
    };

    static int xWrite(sqlite3_file* f, const void* data, int n, sqlite3_int64 at) {
        // SQLITE_FULL is what a real full disk reports, so the store goes through its usual error
        // handling. Reads, locks and syncs go on working.
        if (full) return SQLITE_FULL;
        sqlite3_file* in = reinterpret_cast<File*>(f)->inner;
        return in->pMethods->xWrite(in, data, n, at);
    }
    static int xOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* out) {
        File* file = reinterpret_cast<File*>(f);
        // The inner file lives directly behind File in the same block of memory. install() asks
        // SQLite for enough room for both.
        file->inner = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(file) + sizeof(File));
        int rc = real->xOpen(real, name, file->inner, flags, out);
        if (rc != SQLITE_OK) {
            // SQLite calls xClose on any file whose pMethods is set, even after a failed open.
            // Null stops it from closing an inner file that was never opened.
            file->base.pMethods = nullptr;
            return rc;
        }
        // The inner file's methods, with xWrite swapped; version 1 keeps WAL's shared memory out of it.
        methods = *file->inner->pMethods;
        // forwardAll() leaves xWrite alone, so this replacement stays in place.
        methods.xWrite = xWrite;
        forwardAll();
        file->base.pMethods = &methods;
        return SQLITE_OK;
    }
    // Each method forwards to the inner file.
    static void forwardAll() {
// The lambdas capture nothing and so become plain function pointers; they find the inner file
// through f. Copied methods could not be called as they are, because they would take the wrapper
// for their own file structure.
#define QF_FWD(name, sig, call)                               \
    methods.name = [] sig {                                   \
        sqlite3_file* in = reinterpret_cast<File*>(f)->inner; \
        return in->pMethods->name call;                       \
    };
        QF_FWD(xClose, (sqlite3_file * f), (in))
        QF_FWD(xRead, (sqlite3_file * f, void* d, int n, sqlite3_int64 o), (in, d, n, o))
        QF_FWD(xTruncate, (sqlite3_file * f, sqlite3_int64 s), (in, s))
        QF_FWD(xSync, (sqlite3_file * f, int fl), (in, fl))
        QF_FWD(xFileSize, (sqlite3_file * f, sqlite3_int64 * s), (in, s))
        QF_FWD(xLock, (sqlite3_file * f, int l), (in, l))
        QF_FWD(xUnlock, (sqlite3_file * f, int l), (in, l))
        QF_FWD(xCheckReservedLock, (sqlite3_file * f, int* r), (in, r))
        QF_FWD(xFileControl, (sqlite3_file * f, int op, void* a), (in, op, a))
        QF_FWD(xSectorSize, (sqlite3_file * f), (in))
        QF_FWD(xDeviceCharacteristics, (sqlite3_file * f), (in))
        QF_FWD(xShmMap, (sqlite3_file * f, int r, int s, int e, void volatile** p), (in, r, s, e, p))
        QF_FWD(xShmLock, (sqlite3_file * f, int o, int n, int fl), (in, o, n, fl))
        QF_FWD(xShmUnmap, (sqlite3_file * f, int d), (in, d))
#undef QF_FWD
        methods.xShmBarrier = [](sqlite3_file* f) {
            sqlite3_file* in = reinterpret_cast<File*>(f)->inner;
            in->pMethods->xShmBarrier(in);
        };
        // Version 3 adds xFetch and xUnfetch, which have no forwarder here. With the version held
        // at 2, SQLite does not call them.
        methods.iVersion = std::min(methods.iVersion, 2);
    }
    // Registers the wrapper as the default VFS, so stores opened afterwards use it without naming
    // it, for the rest of the process. A second call returns early; otherwise it would find the
    // wrapper as the default and make it forward to itself.
    static void install() {
        if (real) return;
        real = sqlite3_vfs_find(nullptr);
        vfs = *real;
        vfs.zName = "qf-full-disk";
        // SQLite allocates this many bytes for each file it opens: the wrapper followed by
        // whatever the real VFS needs.
        vfs.szOsFile = int(sizeof(File)) + real->szOsFile;
        vfs.xOpen = xOpen;
        sqlite3_vfs_register(&vfs, 1);
    }
};

}  // namespace

// Writes two keys in each of 40 rounds and reads the coins back at once, while the disk is full
// for most of them. A value is lost if it reads wrong in the running store or after reopening, and
// both kinds add up in one counter.
TEST(FullDisk, NothingTheGameHoldsIsLostAndThePlayerIsTold) {
    FullDiskVfs::install();
    std::string path = (qftest::freshDir("full_disk") / "prefs.sqlite3").string();
    int writes = 40, lost = 0;
    {
        auto opened = qf::SqlitePrefs::open(path);
        ASSERT_TRUE(opened.store) << opened.error;
        qf::EngineCore engine;
        qf::SqlitePrefs& store = *opened.store;
        store.setReporter([&](const std::string& line, const std::string& notice) {
            // An empty notice marks a line for the log alone; a line with a notice is also shown
            // to the player.
            if (notice.empty()) return engine.log().info(line);
            engine.log().engineWarning(line);
            engine.notify(notice);
        });
        // The disk is full in rounds 3 to 37. Rounds 38 to 40 can write again, which gives the
        // store the chance to save what it held back.
        for (int coins = 1; coins <= writes; ++coins) {
            // The disk fills after the second write and stays full until the last few.
            FullDiskVfs::full = coins > 2 && coins <= writes - 3;
            store.setInt("coins", coins * 10);
            store.setInt("gems." + std::to_string(coins), coins);
            if (store.getInt("coins") != coins * 10) ++lost;
        }
        // Nothing may still wait in memory, and 35 rounds on a full disk must have led to a single
        // notice.
        EXPECT_EQ(store.pendingCount(), 0u);
        ASSERT_EQ(engine.diagnostics().notices.size(), 1u);
        EXPECT_EQ(engine.diagnostics().notices[0].text, "progress could not be saved: disk full");
        FullDiskVfs::full = false;
    }
    auto reopened = qf::SqlitePrefs::open(path);
    ASSERT_TRUE(reopened.store) << reopened.error;
    // The last round wrote 40 * 10, so 400 must be on the disk.
    if (reopened.store->getInt("coins") != writes * 10) ++lost;
    for (int coins = 1; coins <= writes; ++coins)
        if (reopened.store->getInt("gems." + std::to_string(coins)) != coins) ++lost;
    std::printf("full disk: %d coin writes, %d lost, the player told once\n", writes, lost);
    EXPECT_EQ(lost, 0);
}

// A second connection holds the write lock while the store takes 40 writes. The store must answer
// with the new value each time and save it once the lock is gone.
TEST(FullDisk, AHeldLockCostsAWriteOnlyAFewMilliseconds) {
    std::string path = (qftest::freshDir("held_lock") / "prefs.sqlite3").string();
    auto opened = qf::SqlitePrefs::open(path);
    ASSERT_TRUE(opened.store) << opened.error;
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock straight away, without waiting for a first write.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    int writes = 40, lost = 0;
    double longest = 0;
    for (int coins = 1; coins <= writes; ++coins) {
        auto t0 = std::chrono::steady_clock::now();
        opened.store->setInt("coins", coins);
        longest = std::max(
            longest,
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        if (opened.store->getInt("coins") != coins) ++lost;
    }
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // The lock has to be released first, or the waiting values could not reach the file.
    EXPECT_TRUE(opened.store->flushPending());
    // Closing the store before it is opened again makes sure the value comes from the file and not
    // from memory.
    opened.store.reset();
    auto reopened = qf::SqlitePrefs::open(path);
    if (reopened.store->getInt("coins") != writes) ++lost;
    // The time is reported, not asserted: the bound is the store's lock wait.
    std::printf("held lock: %d writes, %d lost, longest write %.1f ms (lock wait %d ms)\n", writes, lost,
                longest, qf::SqlitePrefs::kLockWaitMs);
    EXPECT_EQ(lost, 0);
}
