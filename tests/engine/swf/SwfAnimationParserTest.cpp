/*
 * Builds small SWF files from tag helpers, parses them with CSwfAnimationParser and checks the
 * joint keys, label messages, frame count and rate, and the errors it gives. The fixture's player
 * holds two recording handlers, type 1 named PlaySound and type 5 named DoEvent, so that labels
 * naming them become messages. Parse copies the parser's keys and messages into the fixture after
 * every parse, whatever its result. The last test runs outside the fixture, with no handler
 * registered.
 */
#include "engine/swf/SwfAnimationParser.h"

#include "engine/animation/AnimationMessageHandler.h"
#include "engine/support/AppTestSupport.h"
#include "engine/support/EngineDataFixture.h"
#include "engine/swf/SwfTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
    namespace Swf = ::Test::Swf;
    using Engine::CAnimationKey;
    using Engine::CAnimationMessage;
    using Engine::Swf::CSwfAnimationParser;

    // A handler that notes the messages it is asked to prepare.
    class CRecordingHandler : public Engine::CAnimationMessageHandler
    {
    public:
        // Keeps a reference to a vector the fixture owns, so that vector must live as long as the
        // handler does.
        CRecordingHandler(std::int32_t _iTypeId, const char* _szName, std::vector<CAnimationMessage>& _vecPrepared)
            : CAnimationMessageHandler(_iTypeId), m_strName(_szName), m_vecPrepared(_vecPrepared)
        {
        }
        const Base::CString& GetName() const override { return m_strName; }
        void Execute(const CAnimationMessage& _message) override { (void)_message; }
        // Execute does nothing, so a test sees only the moment of preparation, with a copy of the
        // message as it was then.
        void PreProcess(CAnimationMessage& _message) override { m_vecPrepared.push_back(_message); }

    private:
        Base::CString m_strName;
        std::vector<CAnimationMessage>& m_vecPrepared;
    };

    class SwfAnimationParser : public ::Test::CEngineDataFixture
    {
    protected:
        SwfAnimationParser()
        {
            // The type ids are what tests compare with m_iTypeId; a label's first word must match
            // these names exactly, in the same case.
            Player().AddHandler(new CRecordingHandler(1, "PlaySound", m_vecSounds));
            Player().AddHandler(new CRecordingHandler(5, "DoEvent", m_vecEvents));
        }

        // Parses the file; the keys and messages land in the members.
        bool Parse(const std::string& _strFile)
        {
            const bool bRead = ::Test::ParseSwf(m_Parser, _strFile);
            // Read even after a failed parse.
            m_Parser.GetKeys(m_vecKeys);
            m_Parser.GetMessages(m_vecMessages);
            return bRead;
        }

        // The header's frame count is given here, but the parser may report more: the nested-clip
        // test declares 1 and gets 25.
        static std::string File(const std::string& _strTags, double _dRate, std::uint16_t _uFrames = 1)
        {
            Swf::SHeader header;
            header.m_uFrameRate = Swf::FrameRate(_dRate);
            header.m_uFrameCount = _uFrames;
            return Swf::File(header, _strTags);
        }

        CSwfAnimationParser m_Parser;
        std::vector<CAnimationKey> m_vecKeys;
        std::vector<CAnimationMessage> m_vecMessages;
        std::vector<CAnimationMessage> m_vecSounds;
        std::vector<CAnimationMessage> m_vecEvents;
    };

    TEST_F(SwfAnimationParser, AClipPlacedAndMovedGivesOneKeyPerFrame)
    {
        Swf::SPlace place = Swf::SPlace::Character(1, 1, "arm");
        place.m_bMatrix = true;
        place.m_Matrix = Swf::SMatrix::Translation(5, 6);
        // Scale and rotation on top of a translation, to see where each term lands in the key's
        // matrix.
        Swf::SMatrix scaled = Swf::SMatrix::Translation(7, 8);
        scaled.m_bScale = true;
        scaled.m_dScaleX = 2;
        scaled.m_dScaleY = 0.5;
        scaled.m_bRotate = true;
        scaled.m_dRotateSkew0 = 0.25;
        scaled.m_dRotateSkew1 = -0.25;
        const std::string strTags =
            Swf::DefineSprite(1, 1, Swf::ShowFrame()) + Swf::PlaceObject2(place) + Swf::ShowFrame() +
            Swf::PlaceObject2(Swf::SPlace::Move(1, Swf::SMatrix::Translation(9, 10))) + Swf::ShowFrame() +
            Swf::PlaceObject2(Swf::SPlace::Move(1, scaled)) + Swf::ShowFrame();
        // At 10 frames a second, keys for frames 0, 1 and 2 fall at 0, 0.1 and 0.2 seconds.
        ASSERT_TRUE(Parse(File(strTags, 10.0, 3)));
        EXPECT_EQ(m_Parser.GetFrameCount(), 3u);
        EXPECT_FLOAT_EQ(m_Parser.GetFrameRate(), 10.0f);
        ASSERT_EQ(m_vecKeys.size(), 3u);
        const float times[] = {0.0f, 0.1f, 0.2f};
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_EQ(m_vecKeys[i].m_JointName.GetString(), "arm");
            EXPECT_FLOAT_EQ(m_vecKeys[i].m_fTime, times[i]);
        }
        // m12 and m13 hold the translation: x from the placement, then y from the first move.
        EXPECT_FLOAT_EQ(m_vecKeys[0].m_mTransformation.m12, 5.0f);
        EXPECT_FLOAT_EQ(m_vecKeys[1].m_mTransformation.m13, 10.0f);
        const Maths::CMatrix& last = m_vecKeys[2].m_mTransformation;
        // Scale lands in m0 and m5, the two skew terms in m1 and m4.
        EXPECT_FLOAT_EQ(last.m0, 2.0f);
        EXPECT_FLOAT_EQ(last.m5, 0.5f);
        EXPECT_FLOAT_EQ(last.m1, 0.25f);
        EXPECT_FLOAT_EQ(last.m4, -0.25f);
        EXPECT_FLOAT_EQ(last.m12, 7.0f);
        EXPECT_FLOAT_EQ(last.m13, 8.0f);
        // A placement without a colour transform leaves alpha at 1.
        EXPECT_EQ(m_vecKeys[0].m_Color.a, 1.0f);
    }

    TEST_F(SwfAnimationParser, AColourOnlyMoveKeepsTheTransformation)
    {
        Swf::SPlace place = Swf::SPlace::Character(1, 1, "arm");
        place.m_bMatrix = true;
        place.m_Matrix = Swf::SMatrix::Translation(5, 6);
        Swf::SPlace fade;
        fade.m_uDepth = 1;
        fade.m_bMove = true;
        fade.m_bColorTransform = true;
        fade.m_ColorTransform.m_bMultiply = true;
        // A multiply of 64 on alpha, read against 256, gives the 0.25 checked below.
        fade.m_ColorTransform.m_Multiply[3] = 64;
        fade.m_ColorTransform.m_bAdd = true;
        // Adding -512 to red drives it below zero, and the test expects 0, not a negative value.
        fade.m_ColorTransform.m_Add[0] = -512;
        const std::string strTags = Swf::DefineSprite(1, 1, "") + Swf::PlaceObject2(place) + Swf::ShowFrame() +
                                    Swf::PlaceObject2(fade) + Swf::ShowFrame();
        ASSERT_TRUE(Parse(File(strTags, 4.0, 2)));
        ASSERT_EQ(m_vecKeys.size(), 2u);
        // Frame 1 at 4 frames a second is 0.25 seconds; the translation 5, 6 is kept from the
        // placement.
        EXPECT_FLOAT_EQ(m_vecKeys[1].m_fTime, 0.25f);
        EXPECT_FLOAT_EQ(m_vecKeys[1].m_mTransformation.m12, 5.0f);
        EXPECT_FLOAT_EQ(m_vecKeys[1].m_mTransformation.m13, 6.0f);
        EXPECT_FLOAT_EQ(m_vecKeys[1].m_Color.a, 0.25f);
        EXPECT_FLOAT_EQ(m_vecKeys[1].m_Color.r, 0.0f);
        EXPECT_FLOAT_EQ(m_vecKeys[1].m_Color.g, 1.0f);
    }

    TEST_F(SwfAnimationParser, AClipInsideAnotherCountsItsOwnFramesAndCarriesItsPath)
    {
        Swf::SPlace arm = Swf::SPlace::Character(2, 1, "arm");
        // The clip's timeline: 25 frames, the arm moved in frame 2.
        std::string strBody = Swf::PlaceObject2(arm) + Swf::ShowFrame() + Swf::ShowFrame() +
                              Swf::PlaceObject2(Swf::SPlace::Move(1, Swf::SMatrix::Translation(1, 2)));
        // Two frames above plus 23 here give the 25 frames the clip declares.
        for (int i = 0; i < 23; ++i)
            strBody += Swf::ShowFrame();
        // A shape placed or moved in the clip makes no key.
        strBody += Swf::PlaceObject2(Swf::SPlace::Character(3, 2));
        Swf::SShape shape;
        shape.m_uId = 3;
        const std::string strTags = Swf::DefineShape(shape) + Swf::DefineSprite(2, 1, "") +
                                    Swf::DefineSprite(1, 25, strBody) + Swf::ShowFrame() +
                                    Swf::PlaceObject2(Swf::SPlace::Character(1, 1, "body")) + Swf::ShowFrame();
        // The header says one frame, yet the frame count follows the 25 frames of the inner clip.
        ASSERT_TRUE(Parse(File(strTags, 25.0, 1)));
        EXPECT_EQ(m_Parser.GetFrameCount(), 25u);
        ASSERT_EQ(m_vecKeys.size(), 3u);
        // Sorted by time: the arm placed in its clip's frame 0, the body
        // placed in the main timeline's frame 1, the arm moved in its clip's
        // frame 2.
        EXPECT_EQ(m_vecKeys[0].m_JointName.GetString(), "body/arm");
        EXPECT_EQ(m_vecKeys[1].m_JointName.GetString(), "body");
        EXPECT_FLOAT_EQ(m_vecKeys[1].m_fTime, 1.0f / 25.0f);
        EXPECT_EQ(m_vecKeys[2].m_JointName.GetString(), "body/arm");
        EXPECT_FLOAT_EQ(m_vecKeys[2].m_fTime, 2.0f / 25.0f);
        // The move's y of 2 shows the key carries the move's translation.
        EXPECT_FLOAT_EQ(m_vecKeys[2].m_mTransformation.m13, 2.0f);
    }

    TEST_F(SwfAnimationParser, FrameLabelsBecomePreparedMessages)
    {
        std::string strTags;
        for (int i = 0; i < 4; ++i)
            strTags += Swf::ShowFrame();
        // After four frames the first label lies in frame 4, at 4/25 = 0.16 seconds. The double
        // space gives an empty first parameter before "word", and a bare name gives none.
        strTags += Swf::FrameLabel("PlaySound Sounds/Step.ogg") + Swf::ShowFrame() + Swf::FrameLabel("DoEvent  word") +
                   Swf::FrameLabel("DoEvent") + Swf::ShowFrame();
        ASSERT_TRUE(Parse(File(strTags, 25.0, 6)));
        ASSERT_EQ(m_vecMessages.size(), 3u);
        const CAnimationMessage& sound = m_vecMessages[0];
        EXPECT_FLOAT_EQ(sound.m_fTime, 0.16f);
        EXPECT_EQ(sound.m_iTypeId, 1);
        EXPECT_EQ(sound.m_ParamArray, std::vector<Base::CString>({"Sounds/Step.ogg"}));
        EXPECT_EQ(m_vecMessages[1].m_iTypeId, 5);
        EXPECT_EQ(m_vecMessages[1].m_ParamArray, std::vector<Base::CString>({"", "word"}));
        EXPECT_TRUE(m_vecMessages[2].m_ParamArray.empty());
        // Each message went to the handlers of its own type.
        ASSERT_EQ(m_vecSounds.size(), 1u);
        EXPECT_EQ(m_vecSounds[0].m_ParamArray, sound.m_ParamArray);
        // Both DoEvent labels reach the type-5 handler and only the sound reaches the type-1 one.
        EXPECT_EQ(m_vecEvents.size(), 2u);
    }

    // Each error starts with the test file's name and ": ", and it names the frame counted from 0:
    // three ShowFrames before RemoveObject2 put it in frame #3.
    TEST_F(SwfAnimationParser, BadTimelinesAreRefusedWithTheFrame)
    {
        const struct
        {
            const char* m_szCase;
            std::string m_strTags;
            const char* m_szError;
        } cases[] = {
            {"removed object",
             Swf::ShowFrame() + Swf::ShowFrame() + Swf::ShowFrame() + Swf::RemoveObject2(1) + Swf::ShowFrame(),
             "An object has been removed, or its name changed in frame #3"},
            {"RemoveObject", Swf::Tag(5, std::string("\x01\x00\x01\x00", 4)),
             "An object has been removed, or its name changed in frame #0"},
            {"empty label", Swf::ShowFrame() + Swf::ShowFrame() + Swf::FrameLabel(""),
             "Found an empty Frame Label Frame #2"},
            {"unknown message", Swf::FrameLabel("Jump high"), "'Jump' is an unknown messageType"},
            {"a handler's name in another case", Swf::FrameLabel("doevent"), "'doevent' is an unknown messageType"},
            {"moved unnamed shape",
             Swf::DefineShape(Swf::SShape()) + Swf::PlaceObject2(Swf::SPlace::Character(1, 4)) + Swf::ShowFrame() +
                 Swf::PlaceObject2(Swf::SPlace::Move(4, Swf::SMatrix::Translation(1, 1))),
             "A clip has changed names between frames or you are trying to animate a clip that has no parent"},
            {"name path too long",
             Swf::DefineSprite(1, 1, "") + Swf::PlaceObject2(Swf::SPlace::Character(1, 1, std::string(1025, 'n'))),
             "the name path of clip 1 is longer than 1024 characters"},
        };
        for (const auto& test : cases)
        {
            SCOPED_TRACE(test.m_szCase);
            ::Test::CLogCapture log;
            CSwfAnimationParser parser;
            EXPECT_FALSE(::Test::ParseSwf(parser, File(test.m_strTags, 24.0, 4)));
            // rfind from position 0 returns 0 only when the error begins with the expected text.
            EXPECT_EQ(parser.GetError().rfind(std::string(::Test::SwfTestName) + ": " + test.m_szError, 0), 0u)
                << parser.GetError();
            // The same error text must also appear in the captured log.
            EXPECT_TRUE(log.HasContaining(parser.GetError()));
        }
    }

    TEST_F(SwfAnimationParser, PlacementsWithoutAClipMakeNoKey)
    {
        // Moving an empty depth, placing a character never defined, moving it, and moving a named
        // shape each make no key and do not fail the parse.
        const std::string strTags =
            Swf::DefineShape(Swf::SShape()) + Swf::PlaceObject2(Swf::SPlace::Character(1, 1, "shape")) +
            // Nothing stands at depth 9; character 40 was never defined.
            Swf::PlaceObject2(Swf::SPlace::Move(9, Swf::SMatrix::Translation(1, 1))) +
            Swf::PlaceObject2(Swf::SPlace::Character(40, 2, "ghost")) +
            Swf::PlaceObject2(Swf::SPlace::Move(2, Swf::SMatrix::Translation(1, 1))) + Swf::ShowFrame() +
            // A named shape may move.
            Swf::PlaceObject2(Swf::SPlace::Move(1, Swf::SMatrix::Translation(1, 1)));
        ASSERT_TRUE(Parse(File(strTags, 24.0, 1)));
        EXPECT_TRUE(m_vecKeys.empty());
    }

    TEST(SwfAnimationParserAlone, WithoutAnAnimationPlayerALabelIsRefused)
    {
        ::Test::CLogCapture log;
        // Outside the fixture no handler is registered, so even DoEvent is an unknown message
        // type.
        CSwfAnimationParser parser;
        EXPECT_FALSE(::Test::ParseSwf(parser, ::Test::SwfOf(Swf::FrameLabel("DoEvent"))));
        EXPECT_NE(parser.GetError().find("'DoEvent' is an unknown messageType"), std::string::npos);
    }
}
