// The Windows path form that opens beyond MAX_PATH, as text.
#include <gtest/gtest.h>

#include <string>

#include "ofLongPathForm.h"

namespace {
std::string narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }
}  // namespace

TEST(LongPathForm, AbsolutePathsTakeTheFormCleanedUp) {
    const struct {
        std::wstring path;
        std::wstring form;
    } cases[] = {
        {L"C:\\Tools\\takecaller\\data\\configuration.xml",
         L"\\\\?\\C:\\Tools\\takecaller\\data\\configuration.xml"},
        {L"c:/Tools/takecaller/data", L"\\\\?\\c:\\Tools\\takecaller\\data"},
        {L"C:\\Tools\\\\takecaller\\.\\data\\", L"\\\\?\\C:\\Tools\\takecaller\\data"},
        {L"C:\\Tools\\old\\..\\takecaller", L"\\\\?\\C:\\Tools\\takecaller"},
        {L"C:\\..\\..\\Tools", L"\\\\?\\C:\\Tools"},  // never above the drive
        {L"C:\\", L"\\\\?\\C:\\"},
        {L"\\\\studio\\share\\takecaller\\data", L"\\\\?\\UNC\\studio\\share\\takecaller\\data"},
        {L"\\\\studio\\share\\..\\..\\takecaller", L"\\\\?\\UNC\\studio\\share\\takecaller"},
        // Left as they are: already in the form, a device, relative, or on no drive.
        {L"\\\\?\\C:\\Tools\\a\\..\\b", L"\\\\?\\C:\\Tools\\a\\..\\b"},
        {L"\\\\.\\COM1", L"\\\\.\\COM1"},
        {L"data\\configuration.xml", L"data\\configuration.xml"},
        {L"C:data", L"C:data"},
        {L"\\Tools\\takecaller", L"\\Tools\\takecaller"},
        {L"", L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(narrow(c.path));
        EXPECT_EQ(narrow(ofLongPathForm(c.path)), narrow(c.form));
    }
}

TEST(LongPathForm, APathBeyondMaxPathKeepsEveryCharacter) {
    // 250 characters of folder, then the data folder and the file: past 260.
    const std::wstring folder = L"C:\\" + std::wstring(246, L'f');
    const std::wstring path = folder + L"\\data\\configuration.xml";
    ASSERT_GT(path.size(), 260u);
    EXPECT_EQ(ofLongPathForm(path), L"\\\\?\\" + path);
}
