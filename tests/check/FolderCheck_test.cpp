/*
 * Tests the folder check and the background check worker. CheckFolder walks a folder and its
 * subfolders, decodes each page with the given converter setting and returns one FileMessage per
 * message, which Place turns into "path:line:column". A missing folder yields a single error
 * message, and a cancel flag that is already set yields nothing. The worker test holds its first
 * job on a condition variable so that a second job is posted and then replaced by a third before
 * it can start.
 */
#include "check/CheckWorker.h"
#include "check/FolderCheck.h"

#include "editor/KanjiConverter.h"
#include "support/TempFolder.h"

#include <tidy/tidyenum.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

// Every page in the folder and below, each read in its own code: the
// Shift_JIS page's and the EUC-JP page's faults at the editor's places,
// the clean page with nothing to say, the text file left alone.
TEST(FolderCheck, ChecksEveryPageInItsOwnCode)
{
    TempFolder dir;
    const std::string data = std::string(TAGLOOM2_TEST_DATA) + "/check/";
    std::filesystem::create_directory(dir.File("sub"));
    WriteFileBytes(dir.File("a.html"), ReadFileBytes(data + "kana.sjis.html"));
    WriteFileBytes(dir.File("sub/b.htm"), ReadFileBytes(data + "euc3.eucjp.html"));
    WriteFileBytes(dir.File("clean.html"), "<!DOCTYPE html>\n<html><head><title>t</title></head><body><p>ok</p></body></html>\n");
    WriteFileBytes(dir.File("notes.txt"), "not a page <b>\n");

    // With kNkfFull each page's code is detected on its own. Only MISSING_ENDTAG_BEFORE places are
    // collected, so other tidy notes do not change the expected list.
    const std::vector<htmlcheck::FileMessage> found = htmlcheck::CheckFolder(dir.Path(), kNkfFull);
    std::vector<std::string> places;
    for (const htmlcheck::FileMessage& m : found) {
        EXPECT_EQ(m.path.find("notes.txt"), std::string::npos);
        if (m.message.code == MISSING_ENDTAG_BEFORE) places.push_back(htmlcheck::Place(m));
    }
    // The whole "name:line:column" string goes through dir.File because Place puts the line and
    // column after the full path. The vector comparison also fixes the order, with a.html before
    // sub/b.htm.
    EXPECT_EQ(places, (std::vector<std::string>{dir.File("a.html:5:15"), dir.File("sub/b.htm:5:21")}));
    EXPECT_TRUE(std::none_of(found.begin(), found.end(), [](const htmlcheck::FileMessage& m) {
        return m.path.ends_with("clean.html") && m.message.level != htmlcheck::Level::Info;
    }));
}

TEST(FolderCheck, MissingFolderAndCancel)
{
    TempFolder dir;
    const std::vector<htmlcheck::FileMessage> missing = htmlcheck::CheckFolder(dir.File("nowhere"), kNkfFull);
    ASSERT_EQ(missing.size(), 1u);
    EXPECT_EQ(missing[0].message.text, "フォルダが見つかりません");
    EXPECT_EQ(missing[0].message.level, htmlcheck::Level::Error);

    // The flag is set before the call, so no file is reported, even though this folder holds pages
    // with faults.
    std::atomic<bool> cancel{true};
    EXPECT_TRUE(htmlcheck::CheckFolder(std::string(TAGLOOM2_TEST_DATA) + "/check", kNkfFull, &cancel).empty());
}

// The worker runs the newest job; one replaced before it started never runs.
TEST(CheckWorker, RunsTheNewestJob)
{
    std::mutex m;
    std::condition_variable cv;
    bool release = false;
    std::vector<int> ran;
    {
        htmlcheck::CheckWorker worker;
        std::atomic<bool> started{false};
        worker.Post([&] {
            started = true;
            std::unique_lock<std::mutex> lock(m);
            cv.wait(lock, [&] { return release; });
            ran.push_back(1);
        });
        while (!started) std::this_thread::yield();
        worker.Post([&] { ran.push_back(2); }); // replaced while job 1 runs
        worker.Post([&] {
            const std::lock_guard<std::mutex> lock(m);
            ran.push_back(3);
        });
        {
            const std::lock_guard<std::mutex> lock(m);
            release = true;
        }
        cv.notify_one();
        // Polls for up to about two seconds. The size is read under the mutex because the worker
        // thread writes ran.
        for (int i = 0; i < 2000; ++i) {
            {
                const std::lock_guard<std::mutex> lock(m);
                if (ran.size() == 2) break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    } // joins
    // The worker's scope has ended here, so every job that was going to run has finished.
    EXPECT_EQ(ran, (std::vector<int>{1, 3}));
}
