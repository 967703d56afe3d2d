/*
 * Checks the animation resource as loaded from and saved to its text format. It covers keys and
 * messages, how a message value splits into a type name and parameters, and how registered
 * handlers pre-process each message during loading. It also covers the reports for missing or
 * malformed entries. Key, Message and File assemble the text. The first fixture registers
 * recording handlers before any load, so the order of pre-processing calls can be checked. The
 * second fixture uses the standard handlers instead, to see them complete parameters and resolve
 * the resources those parameters name.
 */
#include "engine/animation/Animation.h"

#include "engine/animation/AnimationMessageHandler.h"
#include "engine/animation/AnimationPlayer.h"
#include "engine/resources/ResourceHandle.h"
#include "engine/support/EngineDataFixture.h"
#include "maths/Matrix.h"
#include "support/LogFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
    using namespace Engine;
    using AnimationHandle = CTypedResourceHandle<CAnimation>;

    // A handler that accepts any parameters and records, in a shared list,
    // every message it pre-processes: "<name>:<time>:<parameters joined by |>".
    class CRecordingHandler : public CAnimationMessageHandler
    {
    public:
        // The call list is held by reference, so it must outlive the handler; in the fixture it is
        // a member that every handler shares.
        CRecordingHandler(std::int32_t _iTypeId, const char* _szName, std::vector<std::string>& _vecCalls)
            : CAnimationMessageHandler(_iTypeId), m_strName(_szName), m_vecCalls(_vecCalls)
        {
        }

        const Base::CString& GetName() const override { return m_strName; }
        void Execute(const CAnimationMessage&) override {}
        // The message's time goes through std::to_string, so 0.25 becomes "0.250000". Parameters
        // are joined with "|": {"x", "y"} gives "x|y", and none gives an empty string.
        void PreProcess(CAnimationMessage& _message) override
        {
            std::string strParams;
            for (const Base::CString& strParam : _message.m_ParamArray)
                strParams += (strParams.empty() ? "" : "|") + strParam;
            m_vecCalls.push_back(std::string(m_strName) + ":" + std::to_string(_message.m_fTime) + ":" + strParams);
        }

    private:
        Base::CString m_strName;
        std::vector<std::string>& m_vecCalls;
    };

    // Builds one key node from the identity matrix with m12 set to _fX. Saved again, _fX of 3
    // shows as "1 0 0 0 0 1 0 0 0 0 1 0 3 0 0 1", which puts m12 at the thirteenth place.
    std::string Key(const char* _szName, const char* _szTime, const char* _szJoint, float _fX, const char* _szColor)
    {
        Maths::CMatrix matrix = Maths::CMatrix::Identity();
        matrix.m12 = _fX;
        return std::string("\t\t") + _szName + "\r\n\t\t{\r\n\t\t\tTime " + _szTime + "\r\n\t\t\tJointName " +
               _szJoint + "\r\n\t\t\tTransformation " + std::string(Maths::CMatrix::ToString(matrix)) +
               "\r\n\t\t\tColor " + _szColor + "\r\n\t\t}\r\n";
    }

    // A message entry: the value, then "Time" when given.
    std::string Message(const char* _szValue, const char* _szTime = nullptr)
    {
        // Without a time the entry has no child block, and its message then reads time -1.
        return std::string("\t\tM ") + _szValue + "\r\n" +
               (_szTime ? std::string("\t\t{\r\n\t\t\tTime ") + _szTime + "\r\n\t\t}\r\n" : std::string());
    }

    std::string File(const std::string& _strKeys, const std::string& _strMessages = std::string())
    {
        // Every file built here has Length 2.5; a Messages node is added only when message text is
        // given.
        std::string strText = "ROOT\r\n{\r\n\tLength 2.5\r\n\tKeys\r\n\t{\r\n" + _strKeys + "\t}\r\n";
        if (!_strMessages.empty())
            strText += "\tMessages\r\n\t{\r\n" + _strMessages + "\t}\r\n";
        return strText + "}\r\n";
    }

    class AhsAnimation : public ::Test::CEngineDataFixture
    {
    protected:
        // PlaySound and SecondPlaySound share type id 1, so a message of that type reaches both of
        // them, in this order. DoEvent has id 5, the id the DoEvent messages receive.
        AhsAnimation()
        {
            Player().AddHandler(new CRecordingHandler(1, "PlaySound", m_vecCalls));
            Player().AddHandler(new CRecordingHandler(5, "DoEvent", m_vecCalls));
            Player().AddHandler(new CRecordingHandler(1, "SecondPlaySound", m_vecCalls));
        }

        AnimationHandle Load(const std::string& _strText, const std::string& _strFile = "a.ahsanimation")
        {
            return AnimationHandle(LoadData(_strFile, "animation", _strText));
        }

        std::vector<std::string> m_vecCalls;
    };

    TEST_F(AhsAnimation, ALengthAloneGivesNoKeysAndSavesAnEmptyKeyList)
    {
        const AnimationHandle hAnimation = Load("ROOT\r\n{\r\n\tLength 1.5\r\n}\r\n");
        ASSERT_TRUE(hAnimation.IsValidHandle());
        EXPECT_EQ(hAnimation->GetLength(), 1.5f);
        EXPECT_EQ(hAnimation->GetKeyCount(), 0u);
        EXPECT_EQ(hAnimation->GetMessageCount(), 0u);
        // A file with no keys still writes KeyCount 0 and a Keys node, which then has no braces.
        EXPECT_EQ(SavedText(hAnimation, "ahsanimation"),
                  "ROOT \r\n{\r\n\tLength 1.5\r\n\tKeyCount 0\r\n\tKeys \r\n}\r\n");
    }

    TEST_F(AhsAnimation, KeysAreReadInFileOrder)
    {
        // The keys keep file order rather than time order: time 2 is read before time 0.5.
        const AnimationHandle hAnimation =
            Load(File(Key("A", "2", "Body/Arm", 4, "1 0.5 0.25 0") + Key("B", "0.5", "Body", 7, "0 0 0 1")));
        ASSERT_EQ(hAnimation->GetKeyCount(), 2u);
        const CAnimationKey& first = hAnimation->GetKey(0);
        EXPECT_EQ(first.m_fTime, 2.0f);
        EXPECT_EQ(first.m_JointName.GetString(), "Body/Arm");
        EXPECT_EQ(first.m_mTransformation.m12, 4.0f);
        // Only m12 was changed, so m0 keeps the identity's 1.
        EXPECT_EQ(first.m_mTransformation.m0, 1.0f);
        EXPECT_EQ(first.m_Color, Base::CColor(1.0f, 0.5f, 0.25f, 0.0f));
        EXPECT_EQ(hAnimation->GetKey(1).m_fTime, 0.5f);
        EXPECT_EQ(hAnimation->GetKey(1).m_JointName.GetString(), "Body");
    }

    struct CMessageCase
    {
        const char* m_szValue;
        std::int32_t m_iTypeId;
        std::vector<std::string> m_vecParams;
    };

    TEST_F(AhsAnimation, AMessageValueIsATypeNameThenCommaSeparatedParameters)
    {
        // The value splits at its first space into a type name and parameter text, and the
        // parameters split at commas. Empty parameters are kept ("a,,b"), and text after a second
        // space is dropped ("A B,C" keeps only "A"). The type id is that of the handler with the
        // type's name.
        const CMessageCase cases[] = {
            {"PlaySound Jump,1", 1, {"Jump", "1"}},
            {"PlaySound", 1, {}},
            {"PlaySound A B,C", 1, {"A"}},
            {"DoEvent a,,b", 5, {"a", "", "b"}},
        };
        std::string strMessages;
        for (const CMessageCase& testCase : cases)
            strMessages += Message(testCase.m_szValue);
        const AnimationHandle hAnimation = Load(File("", strMessages));
        ASSERT_EQ(hAnimation->GetMessageCount(), 4u);
        for (std::uint32_t i = 0; i < 4; ++i)
        {
            const CAnimationMessage& message = hAnimation->GetMessage(i);
            EXPECT_EQ(message.m_iTypeId, cases[i].m_iTypeId) << cases[i].m_szValue;
            EXPECT_EQ(std::vector<std::string>(message.m_ParamArray.begin(), message.m_ParamArray.end()),
                      cases[i].m_vecParams)
                << cases[i].m_szValue;
            // None of these messages has a Time block, so each reads time -1.
            EXPECT_EQ(message.m_fTime, -1.0f) << cases[i].m_szValue;
        }
    }

    TEST_F(AhsAnimation, EveryHandlerOfTheTypePreProcessesTheMessageInRegistrationOrder)
    {
        const AnimationHandle hAnimation = Load(File("", Message("PlaySound x,y", "0.25") + Message("DoEvent", "1")));
        // Each message goes to every handler of its type id, in registration order. For DoEvent,
        // with no parameters, the parameter text after the time is empty.
        EXPECT_EQ(m_vecCalls, (std::vector<std::string>{"PlaySound:0.250000:x|y", "SecondPlaySound:0.250000:x|y",
                                                        "DoEvent:1.000000:"}));
        EXPECT_EQ(hAnimation->GetMessage(1).m_fTime, 1.0f);
    }

    TEST_F(AhsAnimation, KeysAndMessagesSurviveASaveAndALoad)
    {
        const AnimationHandle hAnimation =
            Load(File(Key("K", "1", "Body/Arm", 3, "0.5 0.25 1 0.75") + Key("L", "0.25", "Body", -2, "1 1 1 1"),
                      Message("PlaySound Jump,1", "0.5") + Message("DoEvent") + Message("PlaySound a b")));
        const std::string strSaved = SavedText(hAnimation, "ahsanimation");
        // Keys are saved as Key0, Key1, ... whatever names they were read under, with KeyCount
        // before the Keys node.
        EXPECT_NE(strSaved.find("\tKeyCount 2\r\n\tKeys \r\n\t{\r\n\t\tKey0 \r\n\t\t{\r\n\t\t\tTime 1\r\n"
                                "\t\t\tJointName Body/Arm\r\n\t\t\tTransformation 1 0 0 0 0 1 0 0 0 0 1 0 3 0 0 1\r\n"
                                "\t\t\tColor 0.5 0.25 1 0.75\r\n\t\t}\r\n\t\tKey1 "),
                  std::string::npos);
        // Messages are saved as Message0, Message1, .... A missing time is written as -1, and
        // "PlaySound a b" is written as "PlaySound a" because the read dropped the rest.
        EXPECT_NE(strSaved.find("\tMessages \r\n\t{\r\n\t\tMessage0 PlaySound Jump,1\r\n\t\t{\r\n\t\t\tTime 0.5\r\n"
                                "\t\t}\r\n\t\tMessage1 DoEvent\r\n\t\t{\r\n\t\t\tTime -1\r\n\t\t}\r\n"
                                "\t\tMessage2 PlaySound a\r\n"),
                  std::string::npos);

        const AnimationHandle hCopy = AnimationHandle(SaveAndReload(hAnimation, "copy.ahsanimation"));
        ASSERT_TRUE(hCopy.IsValidHandle());
        EXPECT_EQ(hCopy->GetLength(), 2.5f);
        ASSERT_EQ(hCopy->GetKeyCount(), 2u);
        for (std::uint32_t i = 0; i < 2; ++i)
        {
            const CAnimationKey& copy = hCopy->GetKey(i);
            const CAnimationKey& original = hAnimation->GetKey(i);
            EXPECT_EQ(copy.m_fTime, original.m_fTime);
            EXPECT_EQ(copy.m_JointName, original.m_JointName);
            // Matrices are compared through their text, which is the form the file stores.
            EXPECT_EQ(Maths::CMatrix::ToString(copy.m_mTransformation),
                      Maths::CMatrix::ToString(original.m_mTransformation));
            EXPECT_EQ(copy.m_Color, original.m_Color);
        }
        ASSERT_EQ(hCopy->GetMessageCount(), 3u);
        for (std::uint32_t i = 0; i < 3; ++i)
        {
            EXPECT_EQ(hCopy->GetMessage(i).m_iTypeId, hAnimation->GetMessage(i).m_iTypeId);
            EXPECT_EQ(hCopy->GetMessage(i).m_ParamArray, hAnimation->GetMessage(i).m_ParamArray);
            EXPECT_EQ(hCopy->GetMessage(i).m_fTime, hAnimation->GetMessage(i).m_fTime);
        }
        // Saving the reloaded copy gives the same text again, so one round trip changes nothing
        // further.
        EXPECT_EQ(SavedText(hCopy, "ahsanimation"), strSaved);
    }

    TEST_F(AhsAnimation, AKeyWithoutColorEndsTheProgramWithItsReport)
    {
        ::Test::CLogFile log;
        const std::string strKey = "\t\tK\r\n\t\t{\r\n\t\t\tTime 0\r\n\t\t\tJointName Body\r\n"
                                   "\t\t\tTransformation 1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1\r\n\t\t}\r\n";
        // Running the load under EXPECT_DEATH lets the test check that it ends the program; the
        // report is then looked for in the log.
        EXPECT_DEATH(Load(File(strKey)), "");
        EXPECT_TRUE(log.Contains("pPropertyNode failed\n Cannot Find Color node in animation \n"));
    }

    TEST_F(AhsAnimation, AnUnknownMessageNameEndsTheProgramWithItsReport)
    {
        ::Test::CLogFile log;
        // The report names only the first word of the value, the type name the reader looked up.
        EXPECT_DEATH(Load(File("", Message("Jump now"))), "");
        EXPECT_TRUE(log.Contains("0 failed\n 'Jump' is an unknown messageType \n"));
    }

    // Missing keys are logged with the file's name; an incomplete key is
    // left out, and nothing of it passes to the next key.
    TEST_F(AhsAnimation, MissingRequiredKeysAreLoggedAndIncompleteKeysLeftOut)
    {
        ::Test::CLogFile log;
        const std::string strNoTime = "\t\tK1\r\n\t\t{\r\n\t\t\tJointName Leg\r\n"
                                      "\t\t\tTransformation 1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1\r\n\t\t\tColor 1 1 1 1\r\n"
                                      "\t\t}\r\n";
        // K0 is complete, K1 lacks Time, K2 has a three-number colour, and the root has no Length.
        // Only K1 is left out, so two keys remain. The second of them is Arm, not K1's Leg, which
        // shows nothing of K1 carried over.
        const AnimationHandle hAnimation =
            Load("ROOT\r\n{\r\n\tKeys\r\n\t{\r\n" + Key("K0", "3", "Body", 1, "0 0 0 0") + strNoTime +
                 Key("K2", "4", "Arm", 2, "0.5 0.5 0.5") + "\t}\r\n}\r\n");
        const std::string strName = NameOf("a.ahsanimation");
        EXPECT_TRUE(log.Contains("[Resources][Error] " + strName + ": required key 'Length' is missing"));
        EXPECT_TRUE(log.Contains(strName + ": required key 'Time' of key 'K1' is missing"));
        // The missing Length reads as 0.
        EXPECT_EQ(hAnimation->GetLength(), 0.0f);
        ASSERT_EQ(hAnimation->GetKeyCount(), 2u);
        EXPECT_EQ(hAnimation->GetKey(1).m_JointName.GetString(), "Arm");
        // A colour of three numbers reads its alpha as 0.
        EXPECT_EQ(hAnimation->GetKey(1).m_Color, Base::CColor(0.5f, 0.5f, 0.5f, 0.0f));
    }

    TEST_F(AhsAnimation, AShortTransformationReadsItsMissingNumbersAsZeros)
    {
        // The single number 2 fills m0, and every other element is 0 rather than taken from the
        // identity.
        const AnimationHandle hAnimation = Load(File(
            "\t\tK\r\n\t\t{\r\n\t\t\tTime 0\r\n\t\t\tJointName Body\r\n\t\t\tTransformation 2\r\n\t\t\tColor 1 1 1 1"
            "\r\n\t\t}\r\n"));
        ASSERT_EQ(hAnimation->GetKeyCount(), 1u);
        EXPECT_EQ(Maths::CMatrix::ToString(hAnimation->GetKey(0).m_mTransformation), "2 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0");
    }

    class AhsAnimationStandardHandlers : public ::Test::CEngineDataFixture
    {
    protected:
        // The standard handlers are registered at construction, before any load in the test.
        AhsAnimationStandardHandlers() { AddStandardHandlers(); }
    };

    // The standard handlers complete the parameters and load what the first
    // one names before the animation is stored.
    TEST_F(AhsAnimationStandardHandlers, PreProcessingCompletesParametersAndLoadsTheirResources)
    {
        // The animation and controller named by the messages below are loaded first, so the
        // handlers have resources to resolve.
        LoadData("other.ahsanimation", "animation", "ROOT\r\n{\r\n\tLength 1\r\n}\r\n");
        LoadData("body.ahscompositecontroller", "compositecontroller",
                 "ROOT\r\n{\r\n\tSkeleton\r\n\t{\r\n\t\tBody 1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1\r\n\t}\r\n}\r\n");
        const std::string strOther = NameOf("other.ahsanimation");
        const std::string strBody = NameOf("body.ahscompositecontroller");
        const AnimationHandle hAnimation =
            AnimationHandle(LoadData("a.ahsanimation", "animation",
                                     File("", Message(("SetAnimation " + strOther).c_str()) +
                                                  Message(("SetAnimation " + strOther + ",true").c_str()) +
                                                  Message(("Import " + strBody + ",Body/Hand").c_str()) +
                                                  Message("DoEvent a,b,c,d,e") + Message("Destroy"))));
        ASSERT_EQ(hAnimation->GetMessageCount(), 5u);
        // SetAnimation with one parameter is completed to name, "false", "true", "", and a given
        // "true" stays in second place. Import gets a final empty parameter. DoEvent keeps all
        // five of its parameters, and Destroy has none.
        const std::vector<Base::CString> expected[] = {
            {strOther, "false", "true", ""},
            {strOther, "true", "true", ""},
            {strBody, "Body/Hand", ""},
            {"a", "b", "c", "d", "e"},
            {},
        };
        for (std::uint32_t i = 0; i < 5; ++i)
            EXPECT_EQ(hAnimation->GetMessage(i).m_ParamArray, expected[i]) << i;
        // For SetAnimation and Import the handler stores the resource named by the first
        // parameter; DoEvent stores none.
        EXPECT_EQ(GetResourceName(hAnimation->GetMessage(0).m_ResourceUsed), strOther);
        EXPECT_EQ(GetResourceName(hAnimation->GetMessage(2).m_ResourceUsed), strBody);
        EXPECT_FALSE(hAnimation->GetMessage(3).m_ResourceUsed.IsValidHandle());

        // Written back, the empty last parameter leaves a final comma,
        // which the reader drops and the handler puts back.
        EXPECT_NE(SavedText(hAnimation, "ahsanimation").find("\t\tMessage2 Import " + strBody + ",Body/Hand,\r\n"),
                  std::string::npos);
        // After the reload the parameter lists match again, including the empty last one that
        // Import's saved text carries only as a final comma.
        const AnimationHandle hCopy = AnimationHandle(SaveAndReload(hAnimation, "copy.ahsanimation"));
        for (std::uint32_t i = 0; i < 5; ++i)
            EXPECT_EQ(hCopy->GetMessage(i).m_ParamArray, expected[i]) << i;
    }
}
