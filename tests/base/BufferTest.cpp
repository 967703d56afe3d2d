/*
 * Checks CBuffer, a growable byte container, by building buffers from text and reading them back
 * as text. The tests cover the empty state, filling or copying on construction, bounds-checked
 * indexing and CopyTo, and Reserve, Resize and Clear. They also cover Append and Assign, including
 * from the buffer's own bytes, copies that compare by content, and the type identity. FromText and
 * ToText let every assertion compare plain strings instead of raw bytes.
 */
#include "base/Buffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>

namespace
{
    using Base::CBuffer;

    // Copies the string's bytes into a new buffer; the size is narrowed to 32 bits, which suits
    // the short texts used here.
    CBuffer FromText(const std::string& _strText)
    {
        return CBuffer(_strText.data(), static_cast<std::uint32_t>(_strText.size()));
    }

    std::string ToText(const CBuffer& _buffer)
    {
        // An empty buffer gives an empty string without touching GetData, which the tests show is
        // null when nothing is held.
        return _buffer.IsEmpty() ? std::string()
                                 : std::string(reinterpret_cast<const char*>(_buffer.GetData()), _buffer.GetSize());
    }
}

TEST(CBuffer, NewBufferHoldsAndReservesNothing)
{
    CBuffer buffer;
    EXPECT_TRUE(buffer.IsEmpty());
    EXPECT_EQ(buffer.GetSize(), 0u);
    EXPECT_EQ(buffer.GetCapacity(), 0u);
    EXPECT_EQ(buffer.GetData(), nullptr);
    // Even index 0 throws when nothing is held, so indexing is checked against the held bytes.
    EXPECT_THROW(buffer[0], std::out_of_range);
}

TEST(CBuffer, ConstructorsFillOrCopy)
{
    const CBuffer zeros(3);
    EXPECT_EQ(ToText(zeros), std::string(3, '\0'));

    const char bytes[] = {'a', 'b', 'c'};
    CBuffer copy(bytes, 3);
    EXPECT_EQ(ToText(copy), "abc");
    // The copy owns its storage: its data pointer differs from the source array's.
    EXPECT_NE(copy.GetData(), reinterpret_cast<const std::uint8_t*>(bytes));

    // A null source or a zero length both give an empty buffer; with a null source the length of 5
    // is ignored.
    EXPECT_TRUE(CBuffer(nullptr, 5).IsEmpty());
    EXPECT_TRUE(CBuffer(bytes, 0).IsEmpty());
}

TEST(CBuffer, IndexIsBoundsTested)
{
    CBuffer buffer = FromText("ab");
    buffer[1] = 'z';
    EXPECT_EQ(ToText(buffer), "az");
    const CBuffer& constBuffer = buffer;
    EXPECT_EQ(constBuffer[0], 'a');
    EXPECT_THROW(buffer[2], std::out_of_range);
    EXPECT_THROW(constBuffer[2], std::out_of_range);
}

TEST(CBuffer, CopyToTestsTheOffsetAndStaysInsideTheBytes)
{
    const CBuffer buffer = FromText("abcdef");
    char out[8];
    std::memset(out, '#', sizeof(out));

    buffer.CopyTo(out, 2, 3);
    // Offset 2, length 3 copies "cde"; the fourth byte keeps its '#', so no terminator is written.
    EXPECT_EQ(std::string(out, 4), "cde#");

    // A length of 0 does nothing, whatever the offset.
    buffer.CopyTo(out, 100, 0);
    // Offset 6 equals the size, so even one byte is out of range, unlike the zero-length call
    // above.
    EXPECT_THROW(buffer.CopyTo(out, 6, 1), std::out_of_range);

    // A length past the end copies the bytes held and nothing beyond.
    std::memset(out, '#', sizeof(out));
    buffer.CopyTo(out, 4, 100);
    // Only bytes 4 and 5 exist past offset 4, so "ef" is copied and the rest of out stays '#'.
    EXPECT_EQ(std::string(out, 4), "ef##");
}

TEST(CBuffer, ReserveGrowsAndNeverShrinks)
{
    CBuffer buffer = FromText("ab");
    buffer.Reserve(100);
    EXPECT_GE(buffer.GetCapacity(), 100u);
    EXPECT_EQ(ToText(buffer), "ab");
    // A smaller request leaves the capacity as it was.
    buffer.Reserve(1);
    EXPECT_GE(buffer.GetCapacity(), 100u);
}

TEST(CBuffer, ResizeAddsZerosAndCuts)
{
    CBuffer buffer = FromText("ab");
    buffer.Resize(5);
    EXPECT_EQ(ToText(buffer), std::string("ab\0\0\0", 5));
    buffer.Resize(1);
    EXPECT_EQ(ToText(buffer), "a");
    buffer.Clear();
    EXPECT_TRUE(buffer.IsEmpty());
    // Clear releases the storage, so the data pointer is null again.
    EXPECT_EQ(buffer.GetData(), nullptr);
}

TEST(CBuffer, AppendForms)
{
    CBuffer buffer = FromText("ab");
    // A null source or a zero length leaves the bytes unchanged.
    buffer.Append(nullptr, 3);
    buffer.Append("xyz", 0);
    EXPECT_EQ(ToText(buffer), "ab");

    buffer.Append("cd", 2);
    buffer += FromText("ef");
    (buffer += 'g') += 'h';
    EXPECT_EQ(ToText(buffer), "abcdefgh");

    // From its own bytes, which move while the buffer grows.
    buffer += buffer;
    EXPECT_EQ(ToText(buffer), "abcdefghabcdefgh");
    // The source points into the buffer itself: bytes 1 to 3 ("bcd") take the length from 16 to
    // 19.
    buffer.Append(buffer.GetData() + 1, 3);
    EXPECT_EQ(ToText(buffer), "abcdefghabcdefghbcd");
}

TEST(CBuffer, AssignKeepsTheBytesWhenGivenNothing)
{
    CBuffer buffer = FromText("abc");
    buffer.Assign(nullptr, 2);
    buffer.Assign("xy", 0);
    EXPECT_EQ(ToText(buffer), "abc");

    buffer.Assign("xy", 2);
    EXPECT_EQ(ToText(buffer), "xy");
    // Source and destination overlap; the result is the one byte that started at offset 1.
    buffer.Assign(buffer.GetData() + 1, 1);
    EXPECT_EQ(ToText(buffer), "y");
}

TEST(CBuffer, CopiesAreIndependentAndCompareByBytes)
{
    const CBuffer original = FromText("abc");
    CBuffer copy(original);
    EXPECT_TRUE(copy == original);
    copy[0] = 'z';
    EXPECT_TRUE(copy != original);
    EXPECT_EQ(ToText(original), "abc");

    CBuffer assigned = FromText("longer text");
    assigned = original;
    EXPECT_TRUE(assigned == original);
    // A shared prefix is not enough: different lengths compare unequal, while two empty buffers
    // compare equal.
    EXPECT_FALSE(FromText("ab") == FromText("abc"));
    EXPECT_TRUE(CBuffer() == CBuffer());
}

TEST(CBuffer, TypeIdentityIsItsOwn)
{
    const CBuffer buffer;
    EXPECT_EQ(buffer.GetType(), Base::CTypeInfo<CBuffer>::GetID());
    EXPECT_TRUE(buffer.IsTypeOf(Base::CTypeInfo<CBuffer>::GetID()));
}
