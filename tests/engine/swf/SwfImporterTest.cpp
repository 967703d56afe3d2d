#include "engine/swf/SwfImporter.h"

#include "base/FileSystem.h"
#include "engine/animation/AnimationMessageHandler.h"
#include "engine/animation/AnimationPlayer.h"
#include "engine/animation/Skin.h"
#include "engine/render/d3d9/D3D9RendererFixture.h"
#include "engine/resources/PngLoader.h"
#include "engine/swf/SwfTestSupport.h"
#include "support/LogFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <vector>

namespace
{
    namespace Swf = ::Test::Swf;
    using Engine::CAnimation;
    using Engine::CJoint;
    using Engine::CSkinData;
    using Engine::CSwfAnimationImporterOptions;
    using Engine::CSwfCompositeControllerImporterOptions;
    using Engine::CSwfImporter;
    using Engine::CSwfSkinImporterOptions;
    using Engine::CTypedResourceHandle;

    // Reaches the application's animation player slot.
    struct CPlayerSlot : Engine::CApplication
    {
        static Engine::CAnimationPlayer* Engine::CApplication::*Slot() { return &CPlayerSlot::m_pAnimationPlayer; }
    };

    Swf::SPlace PlaceAt(std::uint16_t _uCharacter, std::uint16_t _uDepth, double _dX, double _dY,
                        const std::string& _strName = "", double _dScaleX = 1.0, double _dScaleY = 1.0)
    {
        Swf::SPlace place = Swf::SPlace::Character(_uCharacter, _uDepth, _strName);
        place.m_bMatrix = true;
        place.m_Matrix = Swf::SMatrix::Translation(_dX, _dY);
        if (_dScaleX != 1.0 || _dScaleY != 1.0)
        {
            place.m_Matrix.m_bScale = true;
            place.m_Matrix.m_dScaleX = _dScaleX;
            place.m_Matrix.m_dScaleY = _dScaleY;
        }
        return place;
    }

    // A bitmap of one colour and a shape of its size filled with it.
    std::string Bitmap(std::uint16_t _uBitmap, std::uint16_t _uWidth, std::uint16_t _uHeight, std::uint32_t _uARGB)
    {
        return Swf::DefineBitsLossless2(_uBitmap, _uWidth, _uHeight, Swf::SolidPixels(_uWidth, _uHeight, _uARGB));
    }
    std::string Shape(std::uint16_t _uShape, std::uint16_t _uBitmap, double _dWidth, double _dHeight)
    {
        return Swf::DefineShape(Swf::SShape::Bitmap(_uShape, _uBitmap, 0, 0, _dWidth, _dHeight));
    }
    // A clip holding the shape at its origin.
    std::string Clip(std::uint16_t _uClip, std::uint16_t _uShape, const std::string& _strMore = "")
    {
        return Swf::DefineSprite(_uClip, 1, Swf::PlaceObject2(PlaceAt(_uShape, 1, 0, 0)) + _strMore + Swf::ShowFrame());
    }
    std::string Place(std::uint16_t _uClip, std::uint16_t _uDepth, const std::string& _strName, double _dX = 0,
                      double _dY = 0)
    {
        return Swf::PlaceObject2(PlaceAt(_uClip, _uDepth, _dX, _dY, _strName));
    }
    std::string OneFrame(const std::string& _strTags) { return ::Test::SwfOf(_strTags + Swf::ShowFrame()); }

    // The one-frame character: clip "body", a 16 x 16 shape on a bitmap of
    // A 255, R 200, G 100, B 50.
    std::string BodyFile()
    {
        return OneFrame(Bitmap(1, 16, 16, 0xFFC86432) + Shape(2, 1, 16, 16) + Clip(3, 2) + Place(3, 1, "body"));
    }

    // 30 frames at 24 per second moving "body" from x 0 by 10 pixels a
    // frame, with the labels on frame 0.
    std::string WalkFile(const std::vector<std::string>& _vecLabels = {}, std::uint16_t _uFrames = 30)
    {
        std::string strTags = Swf::DefineSprite(3, 1, Swf::ShowFrame());
        for (const std::string& strLabel : _vecLabels)
            strTags += Swf::FrameLabel(strLabel);
        strTags += Place(3, 1, "body") + Swf::ShowFrame();
        for (std::uint16_t uFrame = 1; uFrame < _uFrames; ++uFrame)
            strTags += Swf::PlaceObject2(Swf::SPlace::Move(1, Swf::SMatrix::Translation(10.0 * uFrame, 0))) +
                       Swf::ShowFrame();
        Swf::SHeader header;
        header.m_uFrameCount = _uFrames;
        header.m_uFrameRate = Swf::FrameRate(24.0);
        return Swf::File(header, strTags);
    }

    std::vector<std::string> ChildNames(const CJoint* _pJoint)
    {
        std::vector<std::string> vecNames;
        for (const CJoint* pChild = _pJoint->GetFirstChild(); pChild; pChild = pChild->GetNextSibling())
            vecNames.push_back(pChild->GetName().GetString());
        return vecNames;
    }

    // The importer under the Direct3D 9 renderer over the software device,
    // with the program's message handlers, working in a temporary folder
    // that holds the folders Skins, Anims, Textures, Materials.
    class SwfImport : public ::Test::CD3D9RendererFixture
    {
    protected:
        SwfImport() : m_WorkingFolder(m_Dir.GetPath())
        {
            Make(64, 64);
            for (const char* szFolder : {"Skins", "Anims", "Textures", "Materials"})
                ::mkdir(m_Dir.File(szFolder).c_str(), 0755);
            m_Player.AddHandler(new Engine::CPlaySoundHandler());
            m_Player.AddHandler(new Engine::CPlayVfxHandler());
            m_Player.AddHandler(new Engine::CImportHandler());
            m_Player.AddHandler(new Engine::CSetAnimationHandler());
            m_Player.AddHandler(new Engine::CDoEventHandler());
            m_Player.AddHandler(new Engine::CDestroyHandler());
            m_Player.Activate();
            m_Application.*CPlayerSlot::Slot() = &m_Player;
        }
        ~SwfImport() override { m_Application.*CPlayerSlot::Slot() = nullptr; }

        void Write(const std::string& _strName, const std::string& _strBytes)
        {
            ::Test::WriteWholeFile(m_Dir.File(_strName), _strBytes);
        }

        static CSwfSkinImporterOptions SkinOptions(const std::string& _strFile)
        {
            CSwfSkinImporterOptions options;
            options.m_FileName = Base::CFileName(_strFile);
            options.m_MaterialDir = Base::CDirName("Materials");
            options.m_MaterialExtension = Base::CExtension("ahsmaterial");
            options.m_TextureDir = Base::CDirName("Textures");
            options.m_TextureExtension = Base::CExtension("png");
            options.m_CollisionDir = Base::CDirName("Skins");
            options.m_CollisionExtension = Base::CExtension("ahs2dcollision");
            return options;
        }
        static CSwfAnimationImporterOptions AnimationOptions(const std::string& _strFile)
        {
            CSwfAnimationImporterOptions options;
            options.m_FileName = Base::CFileName(_strFile);
            options.m_AnimationExtension = Base::CExtension("swf");
            options.m_SkinExtension = Base::CExtension("swf");
            options.m_SkinOptions = SkinOptions("Skins/None.swf");
            return options;
        }

        CTypedResourceHandle<CSkinData> ImportSkin(const std::string& _strFile, const std::string& _strBytes)
        {
            Write(_strFile, _strBytes);
            CSwfSkinImporterOptions options = SkinOptions(_strFile);
            return m_pManager->Import(options);
        }

        // The decoded PNG the import of the file wrote.
        bool ReadTexture(const std::string& _strName, Engine::CPngDecoder& _decoder)
        {
            const std::string strFile = ::Test::ReadWholeFile(m_Dir.File("Textures/" + _strName + ".png"));
            return _decoder.Decode(Base::CBuffer(strFile.data(), static_cast<std::uint32_t>(strFile.size())), _strName);
        }

        std::size_t FileCount(const std::string& _strFolder)
        {
            std::vector<Base::CFileSystemFile> vecFiles;
            return static_cast<std::size_t>(
                Base::CFileSystem::GetInstance().ListFiles(vecFiles, Base::CDirName(m_Dir.File(_strFolder)), "*.*", ""));
        }

        // Every entry of the log, for failure messages.
        std::string Log() const
        {
            std::string strLog;
            for (const std::string& strLine : m_Log.ReadLines())
                strLog += strLine + "\n";
            return strLog;
        }

        ::Test::CLogFile m_Log;
        ::Test::CTempDir m_Dir;
        ::Test::CWorkingFolder m_WorkingFolder;
        Engine::CAnimationPlayer m_Player;
    };

    TEST_F(SwfImport, ASkinACompositeControllerAndAnAnimationSurviveSavingAndLoading)
    {
        Write("Skins/Body.swf", BodyFile());
        Write("Anims/Walk.swf", WalkFile());
        {
            CSwfSkinImporterOptions skinOptions = SkinOptions("Skins/Body.swf");
            CTypedResourceHandle<CSkinData> hSkin = m_pManager->Import(skinOptions);
            CSwfCompositeControllerImporterOptions controllerOptions;
            controllerOptions.m_FileName = Base::CFileName("Skins/Body.swf");
            // The skin already holds this name: the controller takes another.
            Write("Skins/BodyRig.swf", BodyFile());
            controllerOptions.m_FileName = Base::CFileName("Skins/BodyRig.swf");
            CTypedResourceHandle<Engine::CCompositeControllerData> hController = m_pManager->Import(controllerOptions);
            CSwfAnimationImporterOptions animationOptions = AnimationOptions("Anims/Walk.swf");
            CTypedResourceHandle<CAnimation> hAnimation = m_pManager->Import(animationOptions);
            ASSERT_TRUE(hSkin.IsValidHandle()) << Log();
            ASSERT_TRUE(hController.IsValidHandle());
            ASSERT_TRUE(hAnimation.IsValidHandle());
            m_pManager->Save(hSkin, Base::CFileName("Skins/Body.ahsskin"));
            m_pManager->Save(hController, Base::CFileName("Skins/Body.ahscompositecontroller"));
            m_pManager->Save(hAnimation, Base::CFileName("Anims/Walk.ahsanimation"));
            skinOptions.m_CollisionData.Release();
        }
        m_pManager->Release();
        m_pManager = new Engine::CResourceManager();
        m_Application.ReplaceResourceManager(m_pManager);
        m_pManager->Init();
        m_pManager->SetDeferredLoading(false);

        CTypedResourceHandle<CSkinData> hSkin = m_pManager->LoadResource(Base::CFileName("Skins/Body.ahsskin"));
        CTypedResourceHandle<CAnimation> hAnimation = m_pManager->LoadResource(Base::CFileName("Anims/Walk.ahsanimation"));
        CTypedResourceHandle<Engine::CCompositeControllerData> hController =
            m_pManager->LoadResource(Base::CFileName("Skins/Body.ahscompositecontroller"));
        ASSERT_EQ(hSkin->GetVertices().size(), 4u);
        EXPECT_EQ(ChildNames(hController->GetSkeleton()->GetRootJoint()), std::vector<std::string>({"body"}));

        Engine::CPngDecoder decoder;
        ASSERT_TRUE(ReadTexture("Body", decoder));
        const std::uint32_t uWidth = decoder.GetDesc().m_uWidth;
        const std::uint32_t uHeight = decoder.GetDesc().m_uHeight;
        const Maths::C2DVector<float>& uv = hSkin->GetVertices()[0].m_vUV;
        const std::uint32_t uX = static_cast<std::uint32_t>(uv.x * static_cast<float>(uWidth));
        const std::uint32_t uY = static_cast<std::uint32_t>(uv.y * static_cast<float>(uHeight));
        const std::uint8_t* pPixel = decoder.GetPixels().GetData() + (uY * uWidth + uX) * 4;
        EXPECT_EQ(std::vector<int>(pPixel, pPixel + 4), std::vector<int>({200, 100, 50, 255}));

        EXPECT_FLOAT_EQ(hAnimation->GetLength(), 1.25f);
        ASSERT_EQ(hAnimation->GetKeyCount(), 30u);
        EXPECT_EQ(hAnimation->GetKey(12).m_JointName.GetString(), "body");
        EXPECT_FLOAT_EQ(hAnimation->GetKey(12).m_mTransformation.m12, 120.0f);
        {
            Engine::CSkin skin(hSkin);
            skin.SetAnimation(hAnimation, false);
            skin.PlayAnimation(false);
            // 13 steps of 0.04 s: 0.52 s.
            for (int i = 0; i < 13; ++i)
                m_Player.Update(0.04f);
            const CJoint* pBody = skin.GetSkeleton()->GetRootJoint()->FindDescendant(Base::CHierarchicalName("body"));
            ASSERT_NE(pBody, nullptr);
            EXPECT_FLOAT_EQ(pBody->GetLocalMatrix().m12, 120.0f);
            ASSERT_NE(skin.GetTrack(), nullptr);
            EXPECT_TRUE(hAnimation->IsReady());
            EXPECT_FLOAT_EQ(skin.GetTrack()->GetTime(), 0.52f);
            // 1.24 s: still playing; the step that starts past 1.25 s ends it.
            for (int i = 0; i < 18; ++i)
                m_Player.Update(0.04f);
            EXPECT_FALSE(skin.GetTrack() == nullptr || skin.GetTrack()->IsStopped());
            m_Player.Update(0.04f);
            m_Player.Update(0.04f);
            EXPECT_TRUE(skin.GetTrack() == nullptr || skin.GetTrack()->IsStopped());
        }
    }
}
