/*
 * Tests IManaged's reference count, which counts and reports but never deletes, the type identity
 * queries through CTypeInfo ids, and CStream's Seek and its Attach and Detach over the same count.
 */
#include "base/Managed.h"

#include "base/Stream.h"
#include "base/Uncopyable.h"
#include "support/LogFile.h"
#include "support/MemoryStream.h"

#include <gtest/gtest.h>

namespace
{
    class CCounted : public Base::IManaged
    {
    };
}

TEST(IManaged, CountsReferencesWithoutDeleting)
{
    CCounted counted;
    EXPECT_FALSE(counted.IsReferenced());
    counted.AddRef();
    counted.AddRef();
    EXPECT_EQ(counted.GetRefCount(), 2u);
    counted.ReleaseRef();
    EXPECT_TRUE(counted.IsReferenced());
    counted.ReleaseRef();
    EXPECT_FALSE(counted.IsReferenced());
    EXPECT_EQ(counted.GetRefCount(), 0u);
}

TEST(IManaged, WrapToZeroIsReportedAndKept)
{
    ::Test::CLogFile log;
    CCounted counted;
    // Releasing at zero wraps to 0xFFFFFFFF without a report; the next AddRef wraps back to 0, and
    // only that call reports, keeping the wrapped count.
    counted.ReleaseRef();
    EXPECT_EQ(counted.GetRefCount(), 0xFFFFFFFFu);
    EXPECT_FALSE(log.Contains("RefCount pb"));

    counted.AddRef();
    EXPECT_EQ(counted.GetRefCount(), 0u);
    EXPECT_TRUE(log.Contains("m_RefCounter > 0 failed"));
    EXPECT_TRUE(log.Contains("RefCount pb"));
}

TEST(IManaged, TypeIdentity)
{
    const CCounted counted;
    EXPECT_TRUE(counted.IsTypeOf(Base::CTypeInfo<Base::IManaged>::GetID()));
    EXPECT_TRUE(counted.IsTypeOf(Base::CTypeInfo<Base::IUncopyable>::GetID()));

    // A stream answers for its own id only.
    const ::Test::CMemoryStream stream;
    const Base::CStream& base = stream;
    EXPECT_TRUE(base.IsTypeOf(Base::CTypeInfo<Base::CStream>::GetID()));
    EXPECT_FALSE(Base::CStream::IsStaticTypeOf(Base::CTypeInfo<Base::IManaged>::GetID()));
}

TEST(CStream, SeekMovesThePositionAndAttachCounts)
{
    ::Test::CMemoryStream stream("abcdef");
    EXPECT_EQ(stream.GetPosition(), 0u);
    // Calls CStream's own Seek rather than any override in the memory stream.
    EXPECT_EQ(stream.Base::CStream::Seek(4), 4u);
    EXPECT_EQ(stream.GetPosition(), 4u);

    // Attach and Detach move the same count that IsReferenced reads.
    stream.Attach();
    EXPECT_TRUE(stream.IsReferenced());
    stream.Detach();
    EXPECT_FALSE(stream.IsReferenced());
}
