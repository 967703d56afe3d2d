/*
 * Tests the id and cast scheme that the type-declaring macros set up, using a small hierarchy in
 * which CSprite declares two parents while CLoner and CTwin derive from CShape but declare
 * themselves roots. The cases check that ids agree across both ways of asking for them, that
 * IsTypeOf follows only the declared parents, and that DynamicCast adjusts pointers across bases.
 * They also check that DynamicCast gives null on a mismatch and, when its flag is set, ends the
 * program with a report that the test reads back from a log file.
 */
#include "base/TypeInfo.h"

#include "base/Logger.h"
#include "base/Uncopyable.h"
#include "support/LogFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
    class CShape
    {
        BASE_DECLARE_ROOT_TYPE(CShape)
    public:
        virtual ~CShape() = default;
        int m_iShapeData = 0;
    };

    class CCircle : public CShape
    {
        BASE_DECLARE_TYPE(CCircle, CShape)
    public:
        int m_iRadius = 0;
    };

    class CDrawable
    {
        BASE_DECLARE_ROOT_TYPE(CDrawable)
    public:
        virtual ~CDrawable() = default;
        int m_iLayer = 0;
    };

    // Declares its interface, so it can be cast to it and back.
    class CSprite : public CCircle, public CDrawable
    {
        // Listing both parents lets IsTypeOf reach CShape through CCircle and also CDrawable; the
        // sprite cases below rely on both paths.
        BASE_DECLARE_TYPE(CSprite, CCircle, CDrawable)
    };

    // Derives from CShape without declaring it.
    class CLoner : public CShape
    {
        // Declared as a root although it inherits CShape, so IsTypeOf(shapeId) is false for it:
        // the declarations decide, not the C++ bases.
        BASE_DECLARE_ROOT_TYPE(CLoner)
    };

    // Same members as CLoner, yet another type.
    class CTwin : public CShape
    {
        BASE_DECLARE_ROOT_TYPE(CTwin)
    };
}

TEST(TypeInfoTest, IdsAgreeAndDiffer)
{
    EXPECT_EQ(Base::CTypeInfo<CCircle>::GetID(), CCircle::GetStaticType());
    EXPECT_TRUE(CCircle::GetStaticType().IsValid());
    // A default CTypeID is invalid, and the "nothing is the null id" case shows no object matches
    // it.
    EXPECT_FALSE(Base::CTypeID().IsValid());
    // Identical layouts still give distinct ids, so ids cannot come from class shape alone.
    EXPECT_NE(CLoner::GetStaticType(), CTwin::GetStaticType());
    EXPECT_NE(CShape::GetStaticType(), CCircle::GetStaticType());

    CSprite sprite;
    const CShape& shape = sprite;
    const CDrawable& drawable = sprite;
    // Through either base reference, GetType answers the most-derived declared type, not the type
    // of the reference.
    EXPECT_EQ(shape.GetType(), CSprite::GetStaticType());
    EXPECT_EQ(drawable.GetType(), CSprite::GetStaticType());
}

TEST(TypeInfoTest, IsTypeOfFollowsTheDeclaredParents)
{
    CShape shape;
    CCircle circle;
    CSprite sprite;
    CLoner loner;
    const Base::CTypeID shapeId = CShape::GetStaticType();
    const Base::CTypeID circleId = CCircle::GetStaticType();
    const Base::CTypeID drawableId = CDrawable::GetStaticType();
    const Base::CTypeID spriteId = CSprite::GetStaticType();
    struct CCase
    {
        const char* m_szName;
        // Binds to locals of this test, which outlive the loop that reads them.
        const CShape& m_Object;
        Base::CTypeID m_Id;
        bool m_bExpected;
    };
    const CCase cases[] = {
        {"shape is shape", shape, shapeId, true},
        {"shape is not circle", shape, circleId, false},
        {"circle is circle", circle, circleId, true},
        {"circle is shape", circle, shapeId, true},
        {"circle is not sprite", circle, spriteId, false},
        {"circle is not drawable", circle, drawableId, false},
        {"sprite is sprite", sprite, spriteId, true},
        {"sprite is circle", sprite, circleId, true},
        {"sprite is shape", sprite, shapeId, true},
        {"sprite is drawable", sprite, drawableId, true},
        {"loner is loner", loner, CLoner::GetStaticType(), true},
        {"loner is not shape", loner, shapeId, false},
        {"nothing is the null id", sprite, Base::CTypeID(), false},
    };
    for (const CCase& testCase : cases)
        EXPECT_EQ(testCase.m_Object.IsTypeOf(testCase.m_Id), testCase.m_bExpected) << testCase.m_szName;
}

TEST(TypeInfoTest, LoggerAcceptsOnlyItsOwnId)
{
    const Base::CLogger& logger = Base::CLogger::GetInstance();
    EXPECT_TRUE(logger.IsTypeOf(Base::CLogger::GetStaticType()));
    // The logger's declarations name no IUncopyable parent, so that id does not match whatever the
    // logger's C++ bases are.
    EXPECT_FALSE(logger.IsTypeOf(Base::IUncopyable::GetStaticType()));
    const Base::CLogger::CLog log(1, 2, "text");
    EXPECT_TRUE(log.IsTypeOf(Base::CLogger::CLog::GetStaticType()));
    // A nested type gets its own id and does not match the enclosing class.
    EXPECT_FALSE(log.IsTypeOf(Base::CLogger::GetStaticType()));
}

TEST(DynamicCastTest, CastsToTheRightTypeAndGivesNullOtherwise)
{
    ::Test::CLogFile logFile;
    // Every cast below, including those that return null, must leave the log empty; the last line
    // of the test checks this.
    CSprite sprite;
    CCircle circle;
    CShape* pShape = &sprite;
    EXPECT_EQ(Base::DynamicCast<CSprite>(pShape), &sprite);
    EXPECT_EQ(Base::DynamicCast<CCircle>(pShape, true), &sprite);
    // Through the second base: the pointer is adjusted.
    CDrawable* pDrawable = &sprite;
    EXPECT_EQ(Base::DynamicCast<CSprite>(pDrawable), &sprite);
    // Casting from the first base to the second moves the address, so the pointers are compared as
    // void* against the CDrawable view of the sprite.
    EXPECT_EQ(static_cast<void*>(Base::DynamicCast<CDrawable>(pShape)), static_cast<void*>(pDrawable));
    const CShape* pConstShape = &sprite;
    const CSprite* pConstSprite = Base::DynamicCast<CSprite>(pConstShape);
    EXPECT_EQ(pConstSprite, &sprite);

    CShape* pCircle = &circle;
    EXPECT_EQ(Base::DynamicCast<CSprite>(pCircle), nullptr);
    EXPECT_EQ(Base::DynamicCast<CDrawable>(pCircle), nullptr);
    pShape = nullptr;
    EXPECT_EQ(Base::DynamicCast<CSprite>(pShape), nullptr);
    // A null input gives null even with the flag set, and it writes no report.
    EXPECT_EQ(Base::DynamicCast<CSprite>(pShape, true), nullptr);
    EXPECT_TRUE(logFile.ReadLines().empty());
}

TEST(DynamicCastTest, WrongTypeWithTheFlagEndsTheProgram)
{
    ::Test::CLogFile logFile;
    CCircle circle;
    CShape* pShape = &circle;
    // The report names the place of the cast, not the reporter's.
    EXPECT_DEATH(Base::DynamicCast<CSprite>(pShape, true), "at tests/base/TypeInfoTest\\.cpp, line [0-9]+");
    // Line numbers are stripped from the log so the expected report line matches exactly: it holds
    // the failing condition, the message, and the caller's file.
    EXPECT_EQ(::Test::WithoutLineNumbers(logFile.ReadLines()),
              (std::vector<std::string>{::Test::FatalReportLine("!_bAssertIfNULL || (_bAssertIfNULL && p)",
                                                                "Bad cast, object type is not this one",
                                                                "tests/base/TypeInfoTest.cpp")}));
}
