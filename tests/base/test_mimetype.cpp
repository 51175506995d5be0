/*
 * Checks the table that maps file extensions to MIME types, first on local managers and then on
 * the shared instance. Types are registered with add() and looked up by bare extension or by file
 * name; a miss gives the UNKNOWN constant, while a second registration of an extension throws. The
 * last case runs in a child process and uses the shared instance after its destruction.
 */
#include "base/Exception.h"
#include "base/MimeTypeManager.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace {

using ruzo::base::MimeTypeManager;

TEST(MimeTypeManagerTest, FreshManagerKnowsNothing) {
    MimeTypeManager manager;
    EXPECT_EQ(MimeTypeManager::UNKNOWN, "unknown");
    for (const char* extension : {"png", "", "txt"}) {
        // Compares addresses: a miss returns a reference to the constant itself, not to an equal
        // string.
        EXPECT_EQ(&manager.getMimeTypeForExtension(extension), &MimeTypeManager::UNKNOWN);
    }
}

TEST(MimeTypeManagerTest, LookupsByExtensionAndFileName) {
    MimeTypeManager manager;
    // Several extensions may share one type; it is the extension that must be unique.
    manager.add("image/png", "png");
    manager.add("image/png", "PNG_ALT");
    // The empty extension can be registered like any other, and a name ending in a dot then finds
    // it.
    manager.add("text/plain", "");
    manager.add("application/gzip", "gz");
    const struct {
        const char* name;
        const char* type;
    } extensions[] = {{"png", "image/png"}, {"PNG", "unknown"}, {"PNG_ALT", "image/png"}, {".png", "unknown"},
                      {"gz", "application/gzip"}, {"", "text/plain"}, {"jpg", "unknown"}};
    for (const auto& c : extensions) {
        EXPECT_EQ(manager.getMimeTypeForExtension(c.name), c.type) << c.name;
    }
    // The extension is what follows the last dot, so "archive.tar.gz" is looked up as "gz" and
    // ".png" as "png". A name without a dot has no extension at all and stays unknown, even though
    // the empty extension is registered. Case matters, so "IMAGE.PNG" misses "png".
    const struct {
        const char* name;
        const char* type;
    } files[] = {{"picture.png", "image/png"},  {"archive.tar.gz", "application/gzip"},
                 {"noextension", "unknown"},    {"ends.with.", "text/plain"},
                 {"dir.d/file", "unknown"},     {".png", "image/png"},
                 {"IMAGE.PNG", "unknown"},      {"", "unknown"}};
    for (const auto& c : files) {
        EXPECT_EQ(manager.getMimeTypeForFileName(c.name), c.type) << c.name;
    }
}

TEST(MimeTypeManagerTest, DuplicateExtensionThrowsAndKeepsTheFirstType) {
    MimeTypeManager manager;
    manager.add("image/png", "png");
    try {
        manager.add("image/other", "png");
        FAIL() << "no exception";
    } catch (ruzo::Exception& e) {
        EXPECT_EQ(e.getMessage(), "Extension \"png\" already registered.");
        EXPECT_EQ(e.getSource(), "");
        EXPECT_NE(e.getFile().find("MimeTypeManager.cpp"), std::string::npos);
    }
    // The failed add() must not have replaced the type registered first.
    EXPECT_EQ(manager.getMimeTypeForExtension("png"), "image/png");
}

TEST(MimeTypeManagerTest, TheSingletonIsOneTable) {
    MimeTypeManager& manager = MimeTypeManager::instance();
    EXPECT_EQ(&manager, &MimeTypeManager::instance());
    // This entry stays in the shared table for the rest of the program, and adding the same
    // extension again would throw.
    manager.add("model/test", "ruzotest");
    EXPECT_EQ(MimeTypeManager::instance().getMimeTypeForFileName("a.ruzotest"), "model/test");
    MimeTypeManager copy(manager);
    // A copied manager starts with the entries of its source.
    EXPECT_EQ(copy.getMimeTypeForExtension("ruzotest"), "model/test");
}

TEST(MimeTypeManagerDeathTest, UseAfterExitTimeDestructionThrows) {
    // The child starts as a fresh program, so the exit handler can be registered before the
    // manager is first created.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Exit-time work runs in reverse order, so the handler finds the manager already destroyed.
    // Unlike the log, which is created again, instance() then throws std::logic_error. The handler
    // prints to standard error because that is the stream the pattern is matched against.
    EXPECT_EXIT(
        {
            // Put on the exit list before the manager exists, so it runs
            // after the manager's destruction.
            std::atexit([] {
                try {
                    MimeTypeManager::instance();
                    std::fprintf(stderr, "no exception\n");
                } catch (const std::logic_error& e) {
                    std::fprintf(stderr, "caught: %s\n", e.what());
                }
            });
            MimeTypeManager::instance().add("image/png", "png");
            std::exit(0);
        },
        testing::ExitedWithCode(0), "caught: Dead Reference Detected\n");
}

} // namespace
