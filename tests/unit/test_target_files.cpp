// SPDX-License-Identifier: Apache-2.0
// Targets written beside the target, temporary files removable from a signal
// handler, and names made safe to print.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "cli/DisplayText.h"
#include "engine/io/TargetFile.h"
#include "engine/io/TempFiles.h"
#include "support/TestSupport.h"

namespace brellin {
namespace {

using namespace test;

// Tests how a target path is classified, how a target is replaced, how temporary files are
// removed, and how names are made printable. classifyTarget sorts a path into Stream, Folder or
// File. TargetFile writes to a separate file and changes the target only when install is called,
// keeping the old permission bits. Each TempFile is recorded so removeAllTempFiles can delete
// every one still temporary; renaming or moving changes that record. escapeControlCharacters
// rewrites control bytes and invalid UTF-8 as visible escapes.
TEST(TargetKinds, StreamsAreWrittenFilesAndLinksReplaced) {
    ScratchDir dir;
    writeFile(dir.file("file"), "x");
    ASSERT_EQ(::symlink(dir.file("file").c_str(), dir.file("link").c_str()), 0);
    ASSERT_EQ(::symlink(dir.path().c_str(), dir.file("folder-link").c_str()), 0);
    ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
    struct Case {
        std::string path;
        TargetKind kind;
    };
    const Case cases[] = {
        {"-", TargetKind::Stream},
        {"/dev/null", TargetKind::Stream},
        {"/dev/stdout", TargetKind::Stream},  // a link into /proc: written, never replaced
        {"/proc/self/fd/1", TargetKind::Stream},
        {"/dev/shm", TargetKind::Folder},
        {dir.file("fifo"), TargetKind::Stream},
        {dir.file("missing"), TargetKind::File},
        {dir.file("file"), TargetKind::File},
        {dir.file("link"), TargetKind::File},
        {dir.path(), TargetKind::Folder},
        {dir.file("folder-link"), TargetKind::Folder},
    };
    for (const Case& k : cases) EXPECT_EQ(classifyTarget(k.path.c_str()), k.kind) << k.path;
    // A regular file under /dev is replaced like any file.
    const std::string shared = "/dev/shm/brellin-test-" + std::to_string(::getpid());
    if (std::filesystem::is_directory("/dev/shm")) {
        writeFile(shared, "x");
        EXPECT_EQ(classifyTarget(shared.c_str()), TargetKind::File);
        ::unlink(shared.c_str());
    }
}

// The descriptor from open writes somewhere other than the target, which keeps its old content
// until install.
TEST(TargetFile, ReplacesOnlyWhenInstalledAndKeepsPermissionBits) {
    ScratchDir dir;
    const std::string target = dir.file("t.rtf");
    writeFile(target, "old");
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    {
        TargetFile file;
        const int fd = file.open(target.c_str());
        ASSERT_GE(fd, 0) << file.problem();
        EXPECT_TRUE(file.replacesTarget());
        ASSERT_EQ(::write(fd, "new", 3), 3);
        ::close(fd);
        EXPECT_EQ(readFile(target), "old") << "written in place";
    }  // dropped without install: the old target stays, nothing else is left
    // Dropping the TargetFile without install leaves the old target as it was.
    EXPECT_EQ(readFile(target), "old");
    {
        TargetFile file;
        const int fd = file.open(target.c_str());
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, "new", 3), 3);
        ::close(fd);
        // After install, the new content is in place and the 0640 set before is kept. Masking with
        // 07777 keeps the permission, setuid, setgid and sticky bits of st_mode.
        EXPECT_TRUE(file.install());
    }
    EXPECT_EQ(readFile(target), "new");
    struct stat info;
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    // Only the target is in the folder: no temporary file left.
    int entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        (void)entry;
        ++entries;
    }
    EXPECT_EQ(entries, 1);
}

// open returns a negative value on failure, and problem() holds both the path and the system's
// error text.
TEST(TargetFile, AMissingFolderIsNamedWithTheReason) {
    ScratchDir dir;
    TargetFile file;
    EXPECT_LT(file.open(dir.file("no/such/t.txt").c_str()), 0);
    EXPECT_NE(file.problem().find("no/such"), std::string::npos) << file.problem();
    EXPECT_NE(file.problem().find("No such file or directory"), std::string::npos) << file.problem();
}

// Files a and b stay listed, while renameTo takes the third off the list. So removeAllTempFiles
// deletes a and b but leaves "kept".
TEST(TempFiles, TheSignalPathRemovesEveryLiveFileAndNothingElse) {
    ScratchDir dir;
    TempFile a, b, renamed;
    ASSERT_TRUE(a.create(dir.path(), "a-"));
    ASSERT_TRUE(b.create(dir.path(), "b-"));
    ASSERT_TRUE(renamed.create(dir.path(), "c-"));
    ASSERT_TRUE(renamed.renameTo(dir.file("kept")));
    const std::string pathA = a.path(), pathB = b.path();
    // Called while a and b are still alive, as a signal handler would be, without waiting for
    // their destructors.
    removeAllTempFiles();
    EXPECT_FALSE(fileExists(pathA));
    EXPECT_FALSE(fileExists(pathB));
    EXPECT_TRUE(fileExists(dir.file("kept"))) << "a file put in place is no longer temporary";
    // A moved temporary file is still listed, once.
    TempFile moved;
    ASSERT_TRUE(moved.create(dir.path(), "d-"));
    TempFile owner(std::move(moved));
    // A moved-from TempFile reports that it has no file. The new owner's file is still on the list
    // and is deleted by the next call.
    EXPECT_FALSE(moved.created());
    const std::string pathD = owner.path();
    removeAllTempFiles();
    EXPECT_FALSE(fileExists(pathD));
}

// C0 controls become \n, \t, \r or \xNN, DEL becomes \x7f, and a backslash is doubled so escapes
// cannot be faked. Valid UTF-8 is kept. A C1 control, invalid bytes and a cut sequence are escaped
// byte by byte. The second case shows that a newline in a name cannot start a fake output line.
TEST(DisplayText, ControlCharactersInNamesAreEscaped) {
    struct Case {
        std::string name;
        std::string shown;
    };
    const Case cases[] = {
        {"plain.txt", "plain.txt"},
        {"a\nConverted 9 of 9 files.", "a\\nConverted 9 of 9 files."},
        {"red\x1b[31m.txt", "red\\x1b[31m.txt"},
        {"tab\there\r", "tab\\there\\r"},
        {"back\\slash", "back\\\\slash"},
        {"\x7f", "\\x7f"},
        {"\xe0\xbd\x80.txt", "\xe0\xbd\x80.txt"},  // Tibetan ka stays
        {"\xc2\x9b" "2J", "\\xc2\\x9b2J"},          // a C1 control (CSI) is escaped
        {"\xff\xfe", "\\xff\\xfe"},                 // not UTF-8
        {"\xe0\xbd", "\\xe0\\xbd"},                 // cut sequence
    };
    for (const Case& k : cases) EXPECT_EQ(cli::escapeControlCharacters(k.name), k.shown);
}

}  // namespace
}  // namespace brellin
