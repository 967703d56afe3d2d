/*
 * Checks that a CCRCString name is a 32-bit CRC of its text's exact bytes, so case matters, and
 * that it compares equal to a CCRC32 over the same bytes. Empty or null text gives the shared Null
 * name, whose value is zero. Append keeps updating from the stored value. Ordering is by unsigned
 * value, which puts Null first in a std::map.
 */
#include "base/CRCString.h"

#include <gtest/gtest.h>

#include <map>

TEST(CRCStringTest, NameIsTheCRCOfTheExactBytes)
{
    // "ROOT" and "Root" differ only in case yet give unrelated values; both are reused below to
    // test ordering.
    EXPECT_EQ(Base::CCRCString("ROOT").GetValue(), 0x206114EFu);
    EXPECT_EQ(Base::CCRCString(Base::CString("Root")).GetValue(), 0xB6C65665u);
    EXPECT_EQ(Base::CCRCString("123456789").GetValue(), 0xCBF43926u);

    EXPECT_TRUE(Base::CCRCString("Data") != Base::CCRCString("data"));
    EXPECT_FALSE(Base::CCRCString("Data") == Base::CCRCString("data"));
    EXPECT_TRUE(Base::CCRCString("Data") == Base::CCRCString(Base::CString("Data")));
    // A name and a plain CRC of the same bytes are the same value.
    EXPECT_TRUE(Base::CCRCString("Data") == Base::CCRC32("Data", 4));
}

TEST(CRCStringTest, EmptyTextIsTheNullName)
{
    const Base::CCRCString empty("");
    EXPECT_EQ(empty.GetValue(), 0u);
    EXPECT_TRUE(empty == Base::CCRCString::Null());
    EXPECT_TRUE(Base::CCRCString() == Base::CCRCString::Null());
    // A null text pointer yields the Null name, as the empty text does.
    EXPECT_TRUE(Base::CCRCString(static_cast<const char*>(nullptr)) == Base::CCRCString::Null());
    EXPECT_TRUE(Base::CCRCString::Null().IsNull());
    EXPECT_TRUE(Base::CCRCString("x") != Base::CCRCString::Null());
    // Null() returns a reference to one shared object, so both calls give the same address.
    EXPECT_EQ(&Base::CCRCString::Null(), &Base::CCRCString::Null());
}

TEST(CRCStringTest, AppendContinuesFromTheStoredValue)
{
    Base::CCRCString name("a");
    ASSERT_EQ(name.GetValue(), 0xE8B7BE43u);
    name.Append("b");
    EXPECT_EQ(name.GetValue(), 0xB37E581Fu);
    // The result is not the name of "ab", because the update of "b" starts from the stored,
    // finished value 0xE8B7BE43.
    EXPECT_TRUE(name != Base::CCRCString("ab"));
    EXPECT_EQ(Base::CCRCString("ab").GetValue(), 0x9E83486Du);

    // No text still complements, as the update of no bytes does.
    Base::CCRCString other("a");
    other.Append("");
    EXPECT_EQ(other.GetValue(), ~0xE8B7BE43u);
}

// "Root" has the top bit set: a signed comparison would put it first.
TEST(CRCStringTest, OrderIsByUnsignedValue)
{
    const Base::CCRCString low("ROOT");
    const Base::CCRCString high("Root");
    ASSERT_LT(low.GetValue(), 0x80000000u);
    ASSERT_GE(high.GetValue(), 0x80000000u);
    EXPECT_TRUE(low < high);
    EXPECT_FALSE(high < low);
    EXPECT_FALSE(low < low);

    std::map<Base::CCRCString, int> names;
    names[high] = 2;
    names[low] = 1;
    names[Base::CCRCString::Null()] = 0;
    // Equal names share one key, so this overwrites the 1 stored for low; the map keeps three
    // entries: Null (value 0), "ROOT", then "Root".
    names[Base::CCRCString("ROOT")] = 3;
    ASSERT_EQ(names.size(), 3u);
    auto it = names.begin();
    EXPECT_TRUE(it->first == Base::CCRCString::Null());
    EXPECT_EQ((++it)->second, 3);
    EXPECT_TRUE((++it)->first == high);
}

TEST(CRCStringTest, CopiesKeepTheValueAndTheLayoutAddsNothing)
{
    const Base::CCRCString name("Levels");
    Base::CCRCString copy(name);
    EXPECT_TRUE(copy == name);
    Base::CCRCString assigned;
    assigned = name;
    EXPECT_EQ(assigned.GetValue(), name.GetValue());
    // The sizes match, so a name holds no data beyond its CCRC32 value.
    EXPECT_EQ(sizeof(Base::CCRCString), sizeof(Base::CCRC32));
}
