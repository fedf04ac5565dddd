#include "driver/base/ZR_DayLog.h"

#include "tests/rig/Probes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

const std::string kRoot = "c:\\DayLogTest";
const std::string kLog = kRoot + "\\20240309.log";
const std::string kAttachments = kRoot + "\\20240309";
const std::string kAttachment = kAttachments + "\\040506007.dat";
const std::string kHeader = "\n[2024/03/09 04:05:06   7]\n\t";

std::string Read(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return file ? std::string(std::istreambuf_iterator<char>(file), {}) : "(no file)";
}

class DayLog : public testing::Test {
protected:
    DayLog() { std::filesystem::remove_all(kRoot); }

    SYSTEMTIME now = {2024, 3, 0, 9, 4, 5, 6, 7};
    Texts folders; // in the order in which they were asked for

private:
    Redirection m_clock = REDIRECT(GetSystemTime, [this](auto, SYSTEMTIME* time) { *time = now; });
    Redirection m_create = REDIRECT(CreateDirectoryA, [this](auto real, const char* path, auto security) {
        folders.push_back(path);
        return real(path, security);
    });
};

TEST_F(DayLog, CreatesItsFolderAndThoseAboveIt)
{
    for (const char* folder : {"\\a\\b", "\\a\\b\\"}) {
        const CZR_DayLog log((kRoot + folder).c_str());
        EXPECT_EQ(std::exchange(folders, {}), (Texts{kRoot, kRoot + "\\a", kRoot + "\\a\\b"}));
    }
    EXPECT_TRUE(std::filesystem::is_directory(kRoot + "\\a\\b"));
}

TEST_F(DayLog, DoesNotSplitADoubleByteCharacter)
{
    const auto japanese = REDIRECT(CharNextA, [](auto, const char* text) { return CharNextExA(932, text, 0); });
    const CZR_DayLog log((kRoot + "\\\x95\\x").c_str());
    EXPECT_EQ(folders, (Texts{kRoot, kRoot + "\\\x95\\x"}));
}

TEST_F(DayLog, AppendsToTheFileOfTheDay)
{
    CZR_DayLog log(kRoot.c_str());
    log.Write("one", nullptr, 9);
    log.Write(nullptr, "data", 4);
    now = {2024, 3, 0, 9, 23, 59, 59, 999};
    log.Write("two", nullptr, 0);
    now = {2024, 3, 0, 10, 0, 0, 0, 0};
    log.Write("three", nullptr, 0);

    EXPECT_EQ(Read(kLog), kHeader + "one\n[2024/03/09 23:59:59 999]\n\ttwo");
    EXPECT_EQ(Read(kRoot + "\\20240310.log"), "\n[2024/03/10 00:00:00   0]\n\tthree");
    EXPECT_EQ(folders, Texts{kRoot});
}

TEST_F(DayLog, StoresAttachmentsBesideTheLog)
{
    CZR_DayLog log(kRoot.c_str());
    log.Write("empty", "", 0);
    EXPECT_TRUE(std::filesystem::is_empty(kAttachments));

    log.Write("first", "a\0long one", 10);
    EXPECT_EQ(Read(kAttachment), std::string("a\0long one", 10));
    log.Write("second", "short", 5);
    EXPECT_EQ(Read(kAttachment), "short");

    const std::string link = "<" + kAttachment + ">";
    EXPECT_EQ(Read(kLog), kHeader + "empty" + kHeader + "first" + link + kHeader + "second" + link);
}

TEST_F(DayLog, DropsAnEntryWhenEitherFileIsHeld)
{
    CZR_DayLog log(kRoot.c_str());
    std::filesystem::create_directory(kAttachments);
    const HandleCount handles;
    for (const std::string& path : {kLog, kAttachment}) {
        const UniqueHandle held = OpenReadWrite(path.c_str(), 0, OPEN_ALWAYS);
        log.Write("lost", "data", 4);
    }
    EXPECT_EQ(handles.Live(), 0);
    EXPECT_EQ(Read(kLog), "");
    EXPECT_EQ(Read(kAttachment), "");
}

TEST_F(DayLog, DoesNothingWithAnUnusableFolder)
{
    const std::string longest = kRoot + "\\" + std::string(233 - kRoot.size(), 'x');
    int opened = 0;
    const auto open = REDIRECT(CreateFileA, [&](auto real, auto... args) { return ++opened, real(args...); });

    for (const std::string& folder : {std::string("nowhere"), std::string(), longest + "x"})
        CZR_DayLog(folder.c_str()).Write("text", "data", 4);
    EXPECT_EQ(folders, Texts{});
    EXPECT_EQ(opened, 0);

    CZR_DayLog(longest.c_str()).Write("text", "data", 4);
    EXPECT_EQ(Read(longest + "\\20240309\\040506007.dat"), "data");
}

} // namespace
