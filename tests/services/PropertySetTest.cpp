/*
 * Stores values through CPropertySet and reads them back, and checks what happens when a value is
 * missing, has another type, is too large or belongs to a set that never opened. Most tests open a
 * set named after the running test, while the translation test fills the fixed set that
 * CTranslations reads. One test goes below the wrapper to the IPropertySet component to see its
 * result codes, and one runs itself again in a child process with a substitute component. Several
 * tests write through one handle and read through another, so the values have to come from the
 * store.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "PropertySet.h"
#include "TestSupport.h"
#include "ScopedWin.h"
#include "ZtpmInterfaces.h"
#include "ZtpmLoader.h"

namespace {

// Each test works on a set of its own (the program's store root is private,
// see TestSupport.cpp).
std::string SetName()
{
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Gives for example "PropertySet.DeleteValueRemovesIt". The separator is a dot because the
    // store refuses a set name with a backslash.
    return std::string(info->test_suite_name()) + "." + info->name();
}

TEST(PropertySet, ValuesRoundTripAcrossHandlesAndNamesIgnoreCase)
{
    const std::string name = SetName();
    {
        // The writing set is destroyed at the end of this block, before the second one opens, so
        // nothing below can be answered from the first object.
        CPropertySet set(1, name.c_str());
        ASSERT_TRUE(set.IsOpen());
        EXPECT_TRUE(set.SetDword("FirstRun", 7));
        EXPECT_TRUE(set.SetString("InstallDir", "C:\\Program Files\\Tidewell"));
        const BYTE pos[20] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
        EXPECT_TRUE(set.SetBinary("Pos", pos, sizeof pos));
    }
    CPropertySet set(0, name.c_str());
    DWORD value = 0;
    EXPECT_TRUE(set.GetDword("firstrun", &value));
    EXPECT_EQ(value, 7u);
    char text[260] = {};
    EXPECT_TRUE(set.GetString("INSTALLDIR", text, sizeof text));
    EXPECT_STREQ(text, "C:\\Program Files\\Tidewell");
    EXPECT_EQ(set.GetStdString("InstallDir"), "C:\\Program Files\\Tidewell");
    BYTE pos[20] = {};
    EXPECT_TRUE(set.GetBinary("pos", pos, sizeof pos));
    EXPECT_EQ(pos[0], 1);
    EXPECT_EQ(pos[19], 20);
}

// On an open set a failed read leaves the caller's text as it was. A closed set behaves
// differently and clears it, see ClosedSetFailsSoftly.
TEST(PropertySet, MissingOrMistypedValuesFailAndLeaveTheCallersBuffer)
{
    CPropertySet set(1, SetName().c_str());
    ASSERT_TRUE(set.SetString("Text", "abc"));
    DWORD value = 99;
    EXPECT_FALSE(set.GetDword("Missing", &value));
    EXPECT_FALSE(set.GetDword("Text", &value)) << "a string is not a DWORD";
    char text[8] = "keep";
    EXPECT_FALSE(set.GetString("Missing", text, sizeof text));
    EXPECT_STREQ(text, "keep");
    // Too small: the store answers TYPE_E_BUFFERTOOSMALL, the wrapper false.
    char small[3] = "xy";
    // "abc" needs 4 bytes with its NUL and small has 3. The old "xy" must survive, so not even a
    // part of the value may be copied.
    EXPECT_FALSE(set.GetString("Text", small, sizeof small));
    EXPECT_STREQ(small, "xy");
    // GetStdString has no success flag: a missing value and a stored empty string both come back
    // as "".
    EXPECT_EQ(set.GetStdString("Missing"), "");
}

TEST(PropertySet, StoreAnswersBufferTooSmallWithTheSizeNeeded)
{
    ScopedComPtr<IPropertySet> store;
    // The test talks to the component directly because CPropertySet reduces its HRESULTs to true
    // or false. Note that Open takes the name first, the reverse of the CPropertySet constructor.
    ASSERT_EQ(GlobalZtpmLoader().CreateObject(CLSID_ZtpmPropertySet, IID_IZtpmPropertySet, store.ReceiveVoid()),
              S_OK);
    ASSERT_EQ(store->Open(SetName().c_str(), 1), S_OK);
    ASSERT_EQ(store->SetString("Name", "twelve chars"), S_OK);
    char buffer[12] = {};
    // The size goes in as the capacity and comes out as the bytes needed: 12 in, 13 out.
    DWORD size = sizeof buffer;
    EXPECT_EQ(store->GetString("Name", buffer, &size), TYPE_E_BUFFERTOOSMALL);
    EXPECT_EQ(size, 13u) << "twelve characters and the NUL";
    char exact[13] = {};
    // Set again, because the failed call has overwritten it.
    size = sizeof exact;
    EXPECT_EQ(store->GetString("Name", exact, &size), S_OK);
    EXPECT_STREQ(exact, "twelve chars");
    EXPECT_EQ(store->Open("no\\nesting", 1), E_INVALIDARG) << "a set cannot reach into other keys";
}

TEST(PropertySet, GetStdStringReadsA300ByteValueWhole)
{
    // 300 characters do not fit the 256 bytes GetStdString asks for first, so this value needs the
    // second, larger read. The repeating alphabet makes a lost or doubled piece show up in the
    // comparison.
    CPropertySet set(1, SetName().c_str());
    std::string longText;
    for (int i = 0; i < 300; ++i)
        longText += static_cast<char>('a' + i % 26);
    ASSERT_TRUE(set.SetString("Long", longText.c_str()));
    EXPECT_EQ(set.GetStdString("Long"), longText);
    // 255 characters and the NUL fill those 256 bytes exactly, the longest value that fits the
    // first read.
    const std::string exactly255(255, 'z');
    ASSERT_TRUE(set.SetString("Edge", exactly255.c_str()));
    EXPECT_EQ(set.GetStdString("Edge"), exactly255);
}

TEST(PropertySet, GetBinaryWholeReadsAByteBlockOfAnyLength)
{
    CPropertySet set(1, SetName().c_str());
    // Length 0 must succeed with an empty vector, so an empty block is not mistaken for a missing
    // one. 2048 and 2049 lie on both sides of a power of two.
    for (size_t length : {size_t(0), size_t(1), size_t(1792), size_t(2048), size_t(2049), size_t(5000)}) {
        std::vector<BYTE> block(length);
        for (size_t i = 0; i < length; ++i)
            block[i] = static_cast<BYTE>(i * 7 + 3);
        ASSERT_TRUE(set.SetBinary("Block", block.data(), static_cast<DWORD>(length))) << length;
        // The three old bytes must be replaced, not added to; for length 0 they have to disappear
        // altogether.
        std::vector<BYTE> read(3, 0xEE);
        EXPECT_TRUE(set.GetBinaryWhole("Block", &read)) << length;
        EXPECT_EQ(block, read) << length;
    }
    ASSERT_TRUE(set.SetString("Text", "abc"));
    std::vector<BYTE> read(3, 0xEE);
    // Unlike GetString on an open set, a failed GetBinaryWhole empties the caller's vector,
    // whether the value has another type, is missing or the set is closed.
    EXPECT_FALSE(set.GetBinaryWhole("Text", &read)) << "a string is no byte block";
    EXPECT_TRUE(read.empty());
    read.assign(3, 0xEE);
    EXPECT_FALSE(set.GetBinaryWhole("Missing", &read));
    EXPECT_TRUE(read.empty());
    CPropertySet closed(1, "bad\\name");
    ASSERT_FALSE(closed.IsOpen());
    read.assign(3, 0xEE);
    EXPECT_FALSE(closed.GetBinaryWhole("Block", &read));
    EXPECT_TRUE(read.empty());
}

// Runs in a copy of this program whose component manager answers every
// GetString with "too small" and a full, unterminated buffer.
TEST(PropertySet, GetStdStringStaysInsideTheBufferWhenTheRetryFails)
{
    // Parent and child run this same test body. The variable marks the child, which returns before
    // the part below and so starts no further child.
    if (GetEnvironmentVariableA("TW_TEST_GROWING_STORE", nullptr, 0)) {
        CPropertySet set(1, "Any");
        ASSERT_TRUE(set.IsOpen());
        // 256 bytes asked, 356 offered and filled: the text is cut inside.
        EXPECT_EQ(set.GetStdString("Value"), std::string(355, 'x'));
        return;
    }
    test::TempDir temp;
    for (const char* file : {"services_tests.exe", "Fennic.dll", "ZTDlgSup.dll", "HtmlKit.dll"})
        temp.CopyFromBin(file, std::string("app\\") + file);
    // The substitute takes the name ZTPM.DLL in the copied program's own folder, so only the child
    // meets it and the real component stays in use here.
    temp.CopyFromBin("ZtpmGrowing.dll", "app\\ZTPM.DLL");
    // Has to be set before the child starts, since a child process inherits the environment as it
    // is at that moment.
    test::ScopedEnv env("TW_TEST_GROWING_STORE", "1");
    EXPECT_EQ(test::RunCurrentTestInChild((temp.Path() + "\\app\\services_tests.exe").c_str()), 0u);
}

TEST(PropertySet, ClosedSetFailsSoftly)
{
    // A set name the store refuses leaves the handle closed.
    CPropertySet set(1, "bad\\name");
    ASSERT_FALSE(set.IsOpen());
    DWORD value = 5;
    EXPECT_FALSE(set.GetDword("x", &value));
    // The starting value 5 has to become 0: a closed set clears the outputs of its getters, so a
    // caller who ignores the result reads zero or an empty text.
    EXPECT_EQ(value, 0u);
    char text[4] = "abc";
    EXPECT_FALSE(set.GetString("x", text, sizeof text));
    EXPECT_EQ(text[0], '\0');
    EXPECT_EQ(set.GetStdString("x"), "");
    EXPECT_FALSE(set.SetDword("x", 1));
    EXPECT_FALSE(set.SetString("x", "y"));
    EXPECT_FALSE(set.SetBinary("x", "y", 1));
    EXPECT_FALSE(set.DeleteValue("x"));

    // GetBinary zeroes exactly the given size, not a byte more.
    std::vector<BYTE> block(24, 0xAB);
    // The block is 24 bytes long and only 20 are passed, so the last four must keep their 0xAB.
    EXPECT_FALSE(set.GetBinary("x", block.data(), 20));
    EXPECT_EQ(std::vector<BYTE>(block.begin(), block.begin() + 20), std::vector<BYTE>(20, 0));
    EXPECT_EQ(std::vector<BYTE>(block.begin() + 20, block.end()), std::vector<BYTE>(4, 0xAB));

    char name[16] = "junk";
    DWORD word = 9, size = 9;
    EXPECT_FALSE(set.GetFirstValueName(name, &word, &size, sizeof name));
    EXPECT_EQ(name[0], '\0');
    EXPECT_EQ(word, 0u);
    EXPECT_EQ(size, 0u);
    // The first call has cleared everything, so the buffers are filled again to show that
    // GetNextValueName clears them too.
    std::strcpy(name, "junk");
    word = size = 9;
    EXPECT_FALSE(set.GetNextValueName(name, &word, &size, sizeof name));
    EXPECT_EQ(name[0], '\0');
    EXPECT_EQ(word + size, 0u);

    set.Close();
    set.Close(); // closing twice is harmless
}

TEST(PropertySet, EnumerationListsEveryNameAndStopsAtSFalse)
{
    CPropertySet set(1, SetName().c_str());
    char name[256];
    DWORD word = 0, size = 0;
    EXPECT_FALSE(set.GetFirstValueName(name, &word, &size, sizeof name)) << "an empty set has no first name";

    ASSERT_TRUE(set.SetString("Alpha", "1"));
    ASSERT_TRUE(set.SetDword("Beta", 2));
    ASSERT_TRUE(set.SetBinary("Gamma", "3", 1));
    // The names go into a set because no order is expected of the enumeration. The separate step
    // count would reveal a name listed twice, which the set would hide.
    std::set<std::string> seen;
    int steps = 0;
    // The limit of 10 steps turns an enumeration that never ends into a failed count instead of a
    // hanging test.
    for (bool more = set.GetFirstValueName(name, &word, &size, sizeof name); more && steps < 10;
         more = set.GetNextValueName(name, &word, &size, sizeof name), ++steps) {
        seen.insert(name);
        // The size returned with a name counts its NUL, so "Alpha" gives 6.
        EXPECT_EQ(size, std::strlen(name) + 1) << name;
    }
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(seen, (std::set<std::string>{"Alpha", "Beta", "Gamma"}));
}

// A set stays open while other writers change its store: it reads what
// they wrote, also after its whole key was deleted and made again, and
// values of any length come back whole.
TEST(PropertySet, AnOpenSetReadsTheStoreAsOthersChangeIt)
{
    const std::string name = SetName();
    // The reader opens before anything is stored under the name and stays open through all the
    // changes below.
    CPropertySet reader(0, name.c_str());
    char text[64] = {};
    EXPECT_FALSE(reader.GetString("Mode", text, sizeof text)) << "nothing stored yet";
    {
        CPropertySet writer(1, name.c_str());
        ASSERT_TRUE(writer.SetString("Mode", "first"));
    }
    EXPECT_EQ(reader.GetStdString("Mode"), "first");

    char root[MAX_PATH] = {};
    ASSERT_GT(GetEnvironmentVariableA("TW_ZTPM_ROOT", root, sizeof root), 0u);
    // The set is a key of its own directly under the store root in HKEY_CURRENT_USER, so deleting
    // that tree takes away the key and its values behind the reader's back.
    ASSERT_EQ(RegDeleteTreeA(HKEY_CURRENT_USER, (std::string(root) + "\\" + name).c_str()), ERROR_SUCCESS);
    EXPECT_FALSE(reader.GetString("Mode", text, sizeof text)) << "the set's key is gone";
    {
        CPropertySet writer(1, name.c_str());
        ASSERT_TRUE(writer.SetString("Mode", "second"));
        ASSERT_TRUE(writer.SetDword("Count", 3));
    }
    // A registry handle to a deleted key stays dead even when a key of the same name is made
    // again, so the reader has to find the new key by name.
    EXPECT_EQ(reader.GetStdString("Mode"), "second");
    char names[256];
    DWORD word = 0, size = 0;
    int count = 0;
    for (bool more = reader.GetFirstValueName(names, &word, &size, sizeof names); more && count < 5;
         more = reader.GetNextValueName(names, &word, &size, sizeof names))
        ++count;
    // "Mode" and "Count" only: nothing from before the deletion may return.
    EXPECT_EQ(count, 2);

    const struct {
        size_t length;
    } lengths[] = {{511}, {512}, {513}, {2000}, {70000}};
    // The string needs one byte more than the block for its NUL, so 511, 512 and 513 test both
    // kinds around 512 bytes. 70000 is beyond what 16 bits can count.
    for (const auto& c : lengths) {
        std::string longText;
        for (size_t i = 0; i < c.length; ++i)
            longText += static_cast<char>('a' + i % 26);
        {
            CPropertySet writer(1, name.c_str());
            ASSERT_TRUE(writer.SetString("Long", longText.c_str()));
            ASSERT_TRUE(writer.SetBinary("Block", longText.data(), static_cast<DWORD>(longText.size())));
        }
        EXPECT_EQ(reader.GetStdString("Long"), longText) << c.length;
        std::vector<char> block(c.length);
        EXPECT_TRUE(reader.GetBinary("Block", block.data(), static_cast<DWORD>(block.size()))) << c.length;
        EXPECT_EQ(std::string(block.data(), block.size()), longText) << c.length;
    }
}

TEST(PropertySet, DeleteValueRemovesIt)
{
    // Opened with 0, as the readers above are, and yet writing and deleting work: the argument
    // does not make a set read-only.
    CPropertySet set(0, SetName().c_str());
    ASSERT_TRUE(set.SetDword("Cat1", 1));
    EXPECT_TRUE(set.DeleteValue("CAT1"));
    DWORD value = 0;
    EXPECT_FALSE(set.GetDword("Cat1", &value));
    EXPECT_FALSE(set.DeleteValue("Cat1")) << "already gone";
}

// A translation is stored as the source text, a colon and the number. The lookup tries the number
// asked for, then 1, and at last gives back the source text itself.
TEST(Translations, FallsBackToNumberOneThenToTheSourceText)
{
    {
        CPropertySet set(1, "Translations");
        ASSERT_TRUE(set.SetString("Next:2", "Weiter"));
        ASSERT_TRUE(set.SetString("Back:1", "Zurueck"));
        ASSERT_TRUE(set.SetString("Empty:2", ""));
        ASSERT_TRUE(set.SetString("Empty:1", "Leer"));
        ASSERT_TRUE(set.SetString("Wide:1A", "Breit"));
    }
    struct Case {
        const char* source;
        int n;
        int length;
        const char* expected;
    };
    const Case cases[] = {
        {"Next", 2, 64, "Weiter"},
        {"Back", 2, 64, "Zurueck"},       // no "Back:2": "Back:1"
        {"Empty", 2, 64, "Leer"},        // empty counts as missing
        {"Wide", 26, 64, "Breit"},       // n in upper-case hexadecimal
        {"Cancel", 1, 256, "Cancel"},    // nothing stored: the source
        {"Configure", 2, 5, "Conf"},     // cut to length - 1
        {"Next", 2, 4, "Nex"},           // translation too long: the source, cut
    };
    CTranslations translations;
    for (const Case& c : cases) {
        // The buffer has exactly the length passed and no zero in it, so the text compared below
        // ends only where GetTranslatedText puts a NUL. "Weiter" needs 7 bytes and does not fit in
        // 4, which leaves "Next" cut to three characters.
        std::vector<char> out(c.length, '#');
        // The result is the caller's own buffer, so the call can stand directly where a text is
        // expected.
        EXPECT_EQ(translations.GetTranslatedText(c.source, out.data(), c.n, c.length), out.data());
        EXPECT_STREQ(out.data(), c.expected) << c.source << ":" << c.n;
    }
}

} // namespace
