/*
 * Tests the SWF importer from end to end. Each test builds SWF bytes in memory from tag helpers
 * and writes them into a temporary working folder. It then imports them through the resource
 * manager as a skin, a composite controller or an animation, and checks the vertices, joints,
 * packed textures, log lines and listed resources that result. The SwfImport fixture creates the
 * folders the options point at. It also plugs its own animation player into the application, so
 * calls to m_Player.Update advance skins that play animations. Failing imports are checked for
 * what they leave behind: no handle, no listed resource and no texture or material file.
 */
#include "engine/swf/SwfImporter.h"

#include "base/FileSystem.h"
#include "engine/animation/AnimationMessageHandler.h"
#include "engine/animation/AnimationPlayer.h"
#include "engine/animation/Skin.h"
#include "engine/render/NullRenderer.h"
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
        // The struct derives from CApplication, so it may take the address of the protected player
        // pointer through its own name. The result is a pointer-to-member of CApplication, which
        // the fixture uses on m_Application to set and clear the player.
        static Engine::CAnimationPlayer* Engine::CApplication::*Slot() { return &CPlayerSlot::m_pAnimationPlayer; }
    };

    // Builds a placement of a character at a depth with a translation matrix. A scale is written
    // only when a factor differs from 1, so PlaceAt(10, 2, 100, 50, "arm", 2.0, 1.0) carries scale
    // (2, 1) and a plain PlaceAt carries none.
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
        // Defines a lossless bitmap with an alpha channel, every pixel set to the one ARGB value.
        return Swf::DefineBitsLossless2(_uBitmap, _uWidth, _uHeight, Swf::SolidPixels(_uWidth, _uHeight, _uARGB));
    }
    std::string Shape(std::uint16_t _uShape, std::uint16_t _uBitmap, double _dWidth, double _dHeight)
    {
        // Defines a shape with the bitmap fill laid out from (0, 0) to (width, height).
        return Swf::DefineShape(Swf::SShape::Bitmap(_uShape, _uBitmap, 0, 0, _dWidth, _dHeight));
    }
    // A clip holding the shape at its origin.
    std::string Clip(std::uint16_t _uClip, std::uint16_t _uShape, const std::string& _strMore = "")
    {
        // A one-frame sprite placing the shape at depth 1 at its origin. Extra tags go before its
        // ShowFrame, so they belong to that single frame.
        return Swf::DefineSprite(_uClip, 1, Swf::PlaceObject2(PlaceAt(_uShape, 1, 0, 0)) + _strMore + Swf::ShowFrame());
    }
    std::string Place(std::uint16_t _uClip, std::uint16_t _uDepth, const std::string& _strName, double _dX = 0,
                      double _dY = 0)
    {
        // Places a clip on the main timeline under a name, optionally translated.
        return Swf::PlaceObject2(PlaceAt(_uClip, _uDepth, _dX, _dY, _strName));
    }
    // Closes the tags with a single ShowFrame and wraps them in a file, giving the one-frame files
    // the skin importer accepts.
    std::string OneFrame(const std::string& _strTags) { return ::Test::SwfOf(_strTags + Swf::ShowFrame()); }

    // The one-frame character: clip "body", a 16 x 16 shape on a bitmap of
    // A 255, R 200, G 100, B 50.
    std::string BodyFile()
    {
        // Ids: bitmap 1, shape 2, clip 3, placed at depth 1 as "body". Several tests reuse these
        // ids when they add parts.
        return OneFrame(Bitmap(1, 16, 16, 0xFFC86432) + Shape(2, 1, 16, 16) + Clip(3, 2) + Place(3, 1, "body"));
    }

    // 30 frames at 24 per second moving "body" from x 0 by 10 pixels a
    // frame, with the labels on frame 0.
    std::string WalkFile(const std::vector<std::string>& _vecLabels = {}, std::uint16_t _uFrames = 30)
    {
        // Clip 3 is an empty sprite, so the animation only moves a joint. Labels are added before
        // the first ShowFrame, which puts them on frame 0. Frame k for k ≥ 1 moves depth 1 to x =
        // 10 * k, so frame 12 sits at x 120.
        std::string strTags = Swf::DefineSprite(3, 1, Swf::ShowFrame());
        for (const std::string& strLabel : _vecLabels)
            strTags += Swf::FrameLabel(strLabel);
        strTags += Place(3, 1, "body") + Swf::ShowFrame();
        // Starting at 1 gives _uFrames frames in all, frame 0 included, which matches the header's
        // count.
        for (std::uint16_t uFrame = 1; uFrame < _uFrames; ++uFrame)
            strTags += Swf::PlaceObject2(Swf::SPlace::Move(1, Swf::SMatrix::Translation(10.0 * uFrame, 0))) +
                       Swf::ShowFrame();
        // With 30 frames at 24 per second the animation lasts 30 / 24 = 1.25 s, the length the
        // first test expects.
        Swf::SHeader header;
        header.m_uFrameCount = _uFrames;
        header.m_uFrameRate = Swf::FrameRate(24.0);
        return Swf::File(header, strTags);
    }

    // Only direct children, in sibling order. Names come back as the joint stores them, which may
    // be a path such as "body/arm".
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
        // m_Dir is declared before m_WorkingFolder, so it is built first and its path exists when
        // the working folder switches to it. The relative option paths below then resolve inside
        // the temporary folder.
        SwfImport() : m_WorkingFolder(m_Dir.GetPath())
        {
            Make(64, 64);
            // These folders match the directories SkinOptions names. A missing one makes an import
            // fail, as the texture-writing test shows with NoSuchFolder.
            for (const char* szFolder : {"Skins", "Anims", "Textures", "Materials"})
                ::mkdir(m_Dir.File(szFolder).c_str(), 0755);
            // The player gets the standard message handlers and is activated before the
            // application is given its address.
            Engine::AddStandardHandlers(m_Player);
            m_Player.Activate();
            m_Application.*CPlayerSlot::Slot() = &m_Player;
        }
        // Clearing the slot in the destructor body keeps the application, which the base fixture
        // owns and destroys later, from holding the address of m_Player after it is gone.
        ~SwfImport() override { m_Application.*CPlayerSlot::Slot() = nullptr; }

        // Paths are relative to the temporary folder.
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
        // Both extensions are "swf", so frame labels naming .swf files are imported as nested
        // animations or skins. The nested skin options start on Skins/None.swf. A label that
        // imports a skin overwrites that name, and it stays None.swf when no skin is imported.
        static CSwfAnimationImporterOptions AnimationOptions(const std::string& _strFile)
        {
            CSwfAnimationImporterOptions options;
            options.m_FileName = Base::CFileName(_strFile);
            options.m_AnimationExtension = Base::CExtension("swf");
            options.m_SkinExtension = Base::CExtension("swf");
            options.m_SkinOptions = SkinOptions("Skins/None.swf");
            return options;
        }

        // Writes the file and imports it as a skin. The options are local, so the caller cannot
        // reach their collision handle.
        CTypedResourceHandle<CSkinData> ImportSkin(const std::string& _strFile, const std::string& _strBytes)
        {
            Write(_strFile, _strBytes);
            CSwfSkinImporterOptions options = SkinOptions(_strFile);
            return m_pManager->Import(options);
        }

        // The decoded PNG the import of the file wrote.
        bool ReadTexture(const std::string& _strName, Engine::CPngDecoder& _decoder)
        {
            // Reads the PNG the import wrote under Textures and decodes it. The name is also
            // passed to the decoder, and the result is the decoder's success flag.
            const std::string strFile = ::Test::ReadWholeFile(m_Dir.File("Textures/" + _strName + ".png"));
            return _decoder.Decode(Base::CBuffer(strFile.data(), static_cast<std::uint32_t>(strFile.size())), _strName);
        }

        // Counts the entries ListFiles finds with the pattern "*.*" in the given subfolder of the
        // temporary folder.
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
            // Joins every logged line with newlines, so a failed assertion shows the importer's
            // messages.
            for (const std::string& strLine : m_Log.ReadLines())
                strLog += strLine + "\n";
            return strLog;
        }

        ::Test::CLogFile m_Log;
        ::Test::CTempDir m_Dir;
        ::Test::CWorkingFolder m_WorkingFolder;
        // Declared last, so it is destroyed first among the members, after the destructor body has
        // already removed it from the application.
        Engine::CAnimationPlayer m_Player;
    };

    // Imports a skin, a controller and an animation, and saves each one under the engine's own
    // extensions. It then swaps in a fresh resource manager and loads the saved files back,
    // checking geometry, skeleton, texture colour, keys and playback.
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
            // The first name is overwritten before the import runs, so only BodyRig.swf is
            // imported as the controller.
            controllerOptions.m_FileName = Base::CFileName("Skins/BodyRig.swf");
            CTypedResourceHandle<Engine::CCompositeControllerData> hController = m_pManager->Import(controllerOptions);
            CSwfAnimationImporterOptions animationOptions = AnimationOptions("Anims/Walk.swf");
            CTypedResourceHandle<CAnimation> hAnimation = m_pManager->Import(animationOptions);
            ASSERT_TRUE(hSkin.IsValidHandle()) << Log();
            ASSERT_TRUE(hController.IsValidHandle());
            ASSERT_TRUE(hAnimation.IsValidHandle());
            // Saving happens while the first manager still holds the resources, because that
            // manager is released right after this block.
            m_pManager->Save(hSkin, Base::CFileName("Skins/Body.ahsskin"));
            m_pManager->Save(hController, Base::CFileName("Skins/Body.ahscompositecontroller"));
            m_pManager->Save(hAnimation, Base::CFileName("Anims/Walk.ahsanimation"));
            // Drops the collision handle the skin options picked up during the import, before the
            // manager that owns the resources goes away.
            skinOptions.m_CollisionData.Release();
        }
        // Everything imported is gone with the old manager, so the checks below can only pass
        // through what was saved to disk.
        m_pManager->Release();
        m_pManager = new Engine::CResourceManager();
        m_Application.ReplaceResourceManager(m_pManager);
        m_pManager->Init();
        // Deferred loading is turned off so the handles returned by LoadResource can be read
        // immediately.
        m_pManager->SetDeferredLoading(false);

        CTypedResourceHandle<CSkinData> hSkin = m_pManager->LoadResource(Base::CFileName("Skins/Body.ahsskin"));
        CTypedResourceHandle<CAnimation> hAnimation = m_pManager->LoadResource(Base::CFileName("Anims/Walk.ahsanimation"));
        CTypedResourceHandle<Engine::CCompositeControllerData> hController =
            m_pManager->LoadResource(Base::CFileName("Skins/Body.ahscompositecontroller"));
        // Four vertices: one quad for "body".
        ASSERT_EQ(hSkin->GetVertices().size(), 4u);
        // The controller's root has exactly one child, "body", as in the source clip tree.
        EXPECT_EQ(ChildNames(hController->GetSkeleton()->GetRootJoint()), std::vector<std::string>({"body"}));

        Engine::CPngDecoder decoder;
        ASSERT_TRUE(ReadTexture("Body", decoder));
        const std::uint32_t uWidth = decoder.GetDesc().m_uWidth;
        const std::uint32_t uHeight = decoder.GetDesc().m_uHeight;
        const Maths::C2DVector<float>& uv = hSkin->GetVertices()[0].m_vUV;
        // Scales vertex 0's UV by the texture size to get a texel. The pixel's offset is (uY *
        // width + uX) * 4 bytes, four bytes per pixel.
        const std::uint32_t uX = static_cast<std::uint32_t>(uv.x * static_cast<float>(uWidth));
        const std::uint32_t uY = static_cast<std::uint32_t>(uv.y * static_cast<float>(uHeight));
        const std::uint8_t* pPixel = decoder.GetPixels().GetData() + (uY * uWidth + uX) * 4;
        // The colour written as ARGB 0xFFC86432 comes back in RGBA order from the decoder.
        EXPECT_EQ(std::vector<int>(pPixel, pPixel + 4), std::vector<int>({200, 100, 50, 255}));

        EXPECT_FLOAT_EQ(hAnimation->GetLength(), 1.25f);
        // One key per frame for the single moving joint: 30 keys.
        ASSERT_EQ(hAnimation->GetKeyCount(), 30u);
        EXPECT_EQ(hAnimation->GetKey(12).m_JointName.GetString(), "body");
        // Key 12 belongs to frame 12, whose x is 10 * 12 = 120. m12 holds the x translation, and
        // m13 holds y in the tests further down.
        EXPECT_FLOAT_EQ(hAnimation->GetKey(12).m_mTransformation.m12, 120.0f);
        {
            // The skin plays the loaded animation without looping, driven only by the fixture's
            // player.
            Engine::CSkin skin(hSkin);
            skin.SetAnimation(hAnimation, false);
            skin.PlayAnimation(false);
            // 13 steps of 0.04 s: 0.52 s.
            for (int i = 0; i < 13; ++i)
                m_Player.Update(0.04f);
            // At 0.52 s the track is 0.52 * 24 = 12.48 frames in, and the expected x is exactly
            // frame 12's 120 rather than a value between 120 and 130.
            const CJoint* pBody = skin.GetSkeleton()->GetRootJoint()->FindDescendant(Base::CHierarchicalName("body"));
            ASSERT_NE(pBody, nullptr);
            EXPECT_FLOAT_EQ(pBody->GetLocalMatrix().m12, 120.0f);
            ASSERT_NE(skin.GetTrack(), nullptr);
            EXPECT_TRUE(hAnimation->IsReady());
            // The track time is the sum of the 13 steps, so the player does not clamp or round it.
            EXPECT_FLOAT_EQ(skin.GetTrack()->GetTime(), 0.52f);
            // 1.24 s: still playing; the step that starts past 1.25 s ends it.
            for (int i = 0; i < 18; ++i)
                m_Player.Update(0.04f);
            // After 31 steps (1.24 s) the track must exist and still be running.
            EXPECT_FALSE(skin.GetTrack() == nullptr || skin.GetTrack()->IsStopped());
            // These two steps reach 1.28 s and 1.32 s.
            m_Player.Update(0.04f);
            m_Player.Update(0.04f);
            // Either outcome counts as ended: the track removed from the skin or left in place and
            // marked stopped.
            EXPECT_TRUE(skin.GetTrack() == nullptr || skin.GetTrack()->IsStopped());
        }
    }

    // Each of the three options kinds produces a resource of its own type. Each resource is listed
    // under the file path upper-cased, with backslashes as separators.
    TEST_F(SwfImport, EachKindOfOptionsGivesItsResourceListedUnderItsUpperCasedName)
    {
        Write("Skins/Body.swf", BodyFile());
        Write("Skins/Rig.swf", BodyFile());
        Write("Anims/Walk.swf", WalkFile());
        CSwfSkinImporterOptions skinOptions = SkinOptions("Skins/Body.swf");
        CSwfAnimationImporterOptions animationOptions = AnimationOptions("Anims/Walk.swf");
        CSwfCompositeControllerImporterOptions controllerOptions;
        controllerOptions.m_FileName = Base::CFileName("Skins/Rig.swf");
        const Engine::CResourceHandle hSkin = m_pManager->Import(skinOptions);
        const Engine::CResourceHandle hAnimation = m_pManager->Import(animationOptions);
        const Engine::CResourceHandle hController = m_pManager->Import(controllerOptions);

        // The table holds references to the handles above, so the loop checks the very handles the
        // imports returned.
        const struct
        {
            const Engine::CResourceHandle& m_Handle;
            const char* m_szKey;
            Base::CTypeID m_Type;
        } cases[] = {{hSkin, "SKINS\\BODY.SWF", CSkinData::GetStaticType()},
                     {hAnimation, "ANIMS\\WALK.SWF", CAnimation::GetStaticType()},
                     {hController, "SKINS\\RIG.SWF", Engine::CCompositeControllerData::GetStaticType()}};
        for (const auto& test : cases)
        {
            ASSERT_TRUE(test.m_Handle.IsValidHandle()) << test.m_szKey << Log();
            EXPECT_EQ(test.m_Handle.GetResource()->GetType(), test.m_Type) << test.m_szKey;
            // Looking up the key returns the same resource object the import handed back, not a
            // second copy.
            EXPECT_EQ(m_pManager->GetResource(test.m_szKey).GetResource(), test.m_Handle.GetResource()) << test.m_szKey;
        }
        // The skin's collision data is listed too, and the options hold it.
        ASSERT_TRUE(skinOptions.m_CollisionData.IsValidHandle());
        // The collision name keeps its case and uses the skin's stem with the collision folder and
        // extension from SkinOptions, unlike the upper-cased keys above.
        EXPECT_EQ(Engine::GetResourceName(skinOptions.m_CollisionData), "Skins\\Body.ahs2dcollision");
        skinOptions.m_CollisionData.Release();
    }

    // Options that are not SWF options, or are SWF options of no importable kind, end the process
    // with a message. EXPECT_DEATH matches each message as a regular expression against the dying
    // process's standard error.
    TEST(SwfImporterDeathTest, OptionsOfNoKindOfImportEndTheProgram)
    {
        CSwfImporter importer;
        Engine::CResourceHandle handle;
        Engine::CResourceImporterOptions foreign;
        Engine::CSwfImporterOptions plain;
        Engine::CSwfTexturedImporterOptions textured;
        Engine::CSwfMeshImporterOptions mesh;
        Engine::CSwfModelImporterOptions model;
        // A plain importer options object is not an SWF one at all.
        EXPECT_DEATH(importer.Import(handle, foreign), "Cannot import resource, resource option given is not a swf one");
        EXPECT_DEATH(importer.Import(handle, plain), "Unkown swf resource type");
        EXPECT_DEATH(importer.Import(handle, textured), "Unkown swf resource type");
        // Mesh and model options each get their own message instead of the generic unknown-type
        // one.
        EXPECT_DEATH(importer.Import(handle, mesh), "Trying to import a mesh");
        EXPECT_DEATH(importer.Import(handle, model), "Trying to import a model");
    }

    // Copying animation options keeps every field, including the nested skin options and two of
    // their packing parameters.
    TEST(SwfImporterOptions, ACopyCarriesEveryField)
    {
        CSwfAnimationImporterOptions options;
        options.m_FileName = Base::CFileName("Anims/Walk.swf");
        options.m_AnimationDir = Base::CDirName("Anims");
        options.m_AnimationExtension = Base::CExtension("ahsanimation");
        options.m_SkinExtension = Base::CExtension("swf");
        // Nonzero packing values ensure the copy cannot match simply by holding defaults.
        options.m_SkinOptions.m_PackingParameters[2] = 7;
        options.m_SkinOptions.m_PackingParameters[3] = 9;
        options.m_SkinOptions.m_CollisionDir = Base::CDirName("Collisions");
        const CSwfAnimationImporterOptions copy(options);
        EXPECT_EQ(copy.m_FileName, options.m_FileName);
        EXPECT_EQ(copy.m_AnimationDir, options.m_AnimationDir);
        EXPECT_EQ(copy.m_AnimationExtension, options.m_AnimationExtension);
        EXPECT_EQ(copy.m_SkinExtension, options.m_SkinExtension);
        EXPECT_EQ(copy.m_SkinOptions.m_PackingParameters[2], 7);
        EXPECT_EQ(copy.m_SkinOptions.m_PackingParameters[3], 9);
        EXPECT_EQ(copy.m_SkinOptions.m_CollisionDir, options.m_SkinOptions.m_CollisionDir);
        // Animation options are SWF options but not textured ones, while their nested skin options
        // are textured.
        EXPECT_TRUE(copy.IsTypeOf(Engine::CSwfImporterOptions::GetStaticType()));
        EXPECT_FALSE(copy.IsTypeOf(Engine::CSwfTexturedImporterOptions::GetStaticType()));
        EXPECT_TRUE(copy.m_SkinOptions.IsTypeOf(Engine::CSwfTexturedImporterOptions::GetStaticType()));
    }

    // Checks the name tests on their own. A marker such as Pivot, COL_BOX or DUMMY_ anywhere in
    // the name makes a part special, even inside other text as in "xCOL_BOXy" or after a path.
    // "Pivo" is not enough. A name is dynamic only when DUMMY_ is directly followed by DYNAMIC_,
    // even with nothing after it.
    TEST(SwfImporterNames, PrefixesAnywhereInTheNameMakeAPartSpecial)
    {
        const struct
        {
            const char* m_szName;
            bool m_bSpecial;
            bool m_bDynamic;
        } cases[] = {{"body", false, false},          {"Pivot", true, false},
                     {"COL_BOX_feet", true, false},   {"xCOL_BOXy", true, false},
                     {"DUMMY_group/leg", true, false}, {"arm/Pivo", false, false},
                     {"DUMMY_DYNAMIC_arm", true, true}, {"DYNAMIC_DUMMY_arm", true, false},
                     {"DUMMY_x_DYNAMIC_arm", true, false}, {"body/DUMMY_DYNAMIC_", true, true}};
        // Every case runs both predicates, so the dynamic cases also confirm that dynamic names
        // count as special.
        for (const auto& test : cases)
        {
            EXPECT_EQ(CSwfImporter::IsSpecialName(test.m_szName), test.m_bSpecial) << test.m_szName;
            EXPECT_EQ(CSwfImporter::IsDynamicDummyName(test.m_szName), test.m_bDynamic) << test.m_szName;
        }
    }

    // Special parts become joints but no geometry. Of the three placed clips only "body" makes a
    // quad. The collision box becomes a rectangle in the options' collision data.
    TEST_F(SwfImport, SpecialPartsMakeNoQuadButKeepTheirJoints)
    {
        // body at (0, 0); COL_BOX_feet, an 8 x 4 shape, at (2, 30); Pivot.
        const std::string strFile =
            OneFrame(Bitmap(1, 16, 16, 0xFFC86432) + Shape(2, 1, 16, 16) + Shape(5, 1, 8, 4) + Clip(3, 2) +
                     Clip(4, 5) + Clip(6, 2) + Place(3, 1, "body") + Place(4, 2, "COL_BOX_feet", 2, 30) +
                     Place(6, 3, "Pivot", 5, 5));
        CSwfSkinImporterOptions options = SkinOptions("Skins/Body.swf");
        Write("Skins/Body.swf", strFile);
        CTypedResourceHandle<CSkinData> hSkin = m_pManager->Import(options);
        ASSERT_TRUE(hSkin.IsValidHandle()) << Log();

        // Four vertices and six indices: one quad, even though two of the three clips hold the
        // same 16 x 16 shape as body.
        ASSERT_EQ(hSkin->GetVertices().size(), 4u);
        // Two triangles, (0, 1, 2) and (1, 3, 2), over the quad's four corners. Vertex 3 is the
        // corner opposite vertex 0.
        EXPECT_EQ(hSkin->GetIndices(), std::vector<std::uint16_t>({0, 1, 2, 1, 3, 2}));
        const CJoint* pRoot = hSkin->GetSkeleton()->GetRootJoint();
        // Parts hang under a joint named "Root", and the special parts keep their joints even
        // without geometry.
        EXPECT_EQ(pRoot->GetName().GetString(), "Root");
        for (const char* szName : {"body", "COL_BOX_feet", "Pivot"})
            EXPECT_NE(pRoot->FindDescendant(Base::CHierarchicalName(szName)), nullptr) << szName;
        // The far corner of body's 16 x 16 shape at (16, 16), bound to body's joint with full
        // weight and a white vertex colour.
        const Engine::CSkinVertex& last = hSkin->GetVertices()[3];
        EXPECT_EQ(last.m_pJoint, pRoot->FindDescendant(Base::CHierarchicalName("body")));
        EXPECT_EQ(last.m_vPosition, Maths::C3DVector(16.0f, 16.0f, 0.0f));
        EXPECT_EQ(last.m_uColor, 0xFFFFFFFFu);
        EXPECT_EQ(last.m_fWeight, 1.0f);
        EXPECT_TRUE(hSkin->UsesVertexColor() && hSkin->UsesUVs() && !hSkin->UsesNormals());
        EXPECT_FALSE(hSkin->IsDynamic());
        ASSERT_TRUE(hSkin->GetMaterial().IsValidHandle());
        EXPECT_EQ(Engine::GetResourceName(hSkin->GetMaterial()), "Materials\\Body.ahsmaterial");

        // One rectangle from COL_BOX_feet: its 8 x 4 shape placed at (2, 30) gives left 2, top 30,
        // right 2 + 8 = 10 and bottom 30 + 4 = 34.
        ASSERT_EQ(options.m_CollisionData->GetRectCount(), 1u);
        EXPECT_EQ(options.m_CollisionData->GetRect(0), Maths::CRect<float>(2.0f, 30.0f, 10.0f, 34.0f));
        options.m_CollisionData.Release();
    }

    // A dummy part is replaced by four corner joints named with suffixes _0 to _3. Their positions
    // take the dummy's shape size scaled by the world matrix of the clip that holds it.
    TEST_F(SwfImport, ADummyBecomesFourCornerJointsScaledByItsWorldMatrix)
    {
        // Clip "arm", scaled (2, 1) at (100, 50), holds DUMMY_hand (a 10 x 20
        // shape) at (5, 7), an empty "elbow" and a zero-size DUMMY_zero.
        Swf::SPlace arm = PlaceAt(10, 2, 100, 50, "arm", 2.0, 1.0);
        // Ids: clip 11 holds the 10 x 20 shape 12, sprite 13 is empty, clip 14 holds the zero-size
        // shape 15, and sprite 10 is "arm", which places all three.
        const std::string strFile = OneFrame(
            Bitmap(1, 16, 16, 0xFFC86432) + Shape(2, 1, 16, 16) + Shape(12, 1, 10, 20) + Shape(15, 1, 0, 0) +
            Clip(3, 2) + Clip(11, 12) + Swf::DefineSprite(13, 1, Swf::ShowFrame()) + Clip(14, 15) +
            Swf::DefineSprite(10, 1,
                              Place(11, 1, "DUMMY_hand", 5, 7) + Place(13, 2, "elbow") + Place(14, 3, "DUMMY_zero") +
                                  Swf::ShowFrame()) +
            Place(3, 1, "body") + Swf::PlaceObject2(arm));
        Write("Skins/Hand.swf", strFile);
        CSwfSkinImporterOptions options = SkinOptions("Skins/Hand.swf");
        CTypedResourceHandle<CSkinData> hSkin = m_pManager->Import(options);
        ASSERT_TRUE(hSkin.IsValidHandle()) << Log();
        options.m_CollisionData.Release();

        const CJoint* pArm = hSkin->GetSkeleton()->GetRootJoint()->FindDescendant(Base::CHierarchicalName("arm"));
        ASSERT_NE(pArm, nullptr);
        // Child order as stored: corner _0 comes first, then the zero-size dummy under its own
        // name without a suffix, the empty "elbow", and the remaining three corners.
        EXPECT_EQ(ChildNames(pArm), std::vector<std::string>({"arm/DUMMY_hand_0", "arm/DUMMY_zero", "arm/elbow",
                                                               "arm/DUMMY_hand_1", "arm/DUMMY_hand_2",
                                                               "arm/DUMMY_hand_3"}));
        // The corners start at the dummy's offset (5, 7), and the size is scaled by the arm's (2,
        // 1). In x: 5 and 5 + 10 * 2 = 25. In y: 7 and 7 + 20 * 1 = 27. The offset itself is not
        // scaled.
        const float fExpected[4][2] = {{5, 7}, {25, 7}, {5, 27}, {25, 27}};
        for (std::uint32_t i = 0; i < 4; ++i)
        {
            const std::string strName = "arm/DUMMY_hand_" + std::to_string(i);
            const CJoint* pCorner = pArm->FindDescendant(Base::CHierarchicalName(strName));
            ASSERT_NE(pCorner, nullptr) << strName;
            EXPECT_FLOAT_EQ(pCorner->GetLocalMatrix().m12, fExpected[i][0]) << strName;
            EXPECT_FLOAT_EQ(pCorner->GetLocalMatrix().m13, fExpected[i][1]) << strName;
        }
        // A plain DUMMY_ name does not make the skin dynamic.
        EXPECT_FALSE(hSkin->IsDynamic());
        // Only body makes a quad.
        EXPECT_EQ(hSkin->GetVertices().size(), 4u);
    }

    // Runs the name rule through a real import: only a part named with DUMMY_DYNAMIC_ sets
    // IsDynamic on the skin.
    TEST_F(SwfImport, OnlyADummyNamedDummyDynamicMarksTheSkinDynamic)
    {
        const struct
        {
            const char* m_szName;
            bool m_bDynamic;
        } cases[] = {{"DUMMY_DYNAMIC_arm", true}, {"DYNAMIC_DUMMY_arm", false}, {"DUMMY_x_DYNAMIC_arm", false}};
        int iFile = 0;
        for (const auto& test : cases)
        {
            // Each case gets its own file, so the three imports are listed under different names.
            const std::string strName = "Skins/Dyn" + std::to_string(iFile++) + ".swf";
            Write(strName, OneFrame(Bitmap(1, 16, 16, 0xFFC86432) + Shape(2, 1, 16, 16) + Clip(3, 2) + Clip(4, 2) +
                                    Place(3, 1, "body") + Place(4, 2, test.m_szName)));
            CSwfSkinImporterOptions options = SkinOptions(strName);
            CTypedResourceHandle<CSkinData> hSkin = m_pManager->Import(options);
            ASSERT_TRUE(hSkin.IsValidHandle()) << Log();
            EXPECT_EQ(hSkin->IsDynamic(), test.m_bDynamic) << test.m_szName;
            options.m_CollisionData.Release();
        }
    }

    // Images are packed into one texture, each inside a one-pixel border. Two shapes filled with
    // the same bitmap share one placement.
    TEST_F(SwfImport, ImagesArePackedOnceWithABorderRepeatingTheirEdges)
    {
        // A 10 x 20 image (12 x 22 bordered) for "tall", and a 2 x 2 one of
        // four colours shared by "a" and "b".
        std::string strPixels;
        // The 2 x 2 image's pixels in row order: top-left, top-right, bottom-left, bottom-right.
        for (std::uint32_t uARGB : {0xFF102030u, 0xFF405060u, 0xFF708090u, 0xFFA0B0C0u})
            strPixels += Swf::SolidPixels(1, 1, uARGB);
        const std::string strFile =
            OneFrame(Bitmap(1, 10, 20, 0xFF000000) + Swf::DefineBitsLossless2(7, 2, 2, strPixels) + Shape(2, 1, 10, 20) +
                     Shape(8, 7, 2, 2) + Shape(9, 7, 2, 2) + Clip(3, 2) + Clip(4, 8) + Clip(5, 9) +
                     Place(3, 1, "tall") + Place(4, 2, "a") + Place(5, 3, "b"));
        Write("Skins/Packed.swf", strFile);
        CSwfSkinImporterOptions options = SkinOptions("Skins/Packed.swf");
        CTypedResourceHandle<CSkinData> hSkin = m_pManager->Import(options);
        ASSERT_TRUE(hSkin.IsValidHandle()) << Log();
        options.m_CollisionData.Release();

        Engine::CPngDecoder decoder;
        ASSERT_TRUE(ReadTexture("Packed", decoder));
        // The packed texture here is 64 x 64, which the UV checks below divide by.
        ASSERT_EQ(decoder.GetDesc().m_uWidth, 64u);
        ASSERT_EQ(decoder.GetDesc().m_uHeight, 64u);
        // Three quads: "tall", "a" and "b".
        const std::vector<Engine::CSkinVertex>& vertices = hSkin->GetVertices();
        ASSERT_EQ(vertices.size(), 12u);
        // The largest image goes first, to (0, 0).
        EXPECT_EQ(vertices[0].m_vUV, Maths::C2DVector<float>(1.0f / 64, 1.0f / 64));
        // The UVs of "tall" skip its border. The first texel inside is at 1 / 64, and the far edge
        // is at 1 + 10 = 11 and 1 + 20 = 21.
        EXPECT_EQ(vertices[3].m_vUV, Maths::C2DVector<float>(11.0f / 64, 21.0f / 64));
        // a and b share one placement.
        for (std::size_t k = 0; k < 4; ++k)
            EXPECT_EQ(vertices[4 + k].m_vUV, vertices[8 + k].m_vUV) << k;

        // The bordered 4 x 4 image: every border pixel repeats its nearest
        // inner pixel, red first.
        const std::uint32_t uLeft = static_cast<std::uint32_t>(vertices[4].m_vUV.x * 64.0f + 0.5f) - 1;
        // Adding 0.5 before truncating rounds the UV scaled to texels to the nearest whole texel.
        // Subtracting 1 steps from the image's first inner texel out to its border, so (0, 0)
        // below is the bordered image's corner.
        const std::uint32_t uTop = static_cast<std::uint32_t>(vertices[4].m_vUV.y * 64.0f + 0.5f) - 1;
        // Reads four bytes at (x, y) within the bordered 4 x 4 block of the 64-texel-wide texture.
        const auto pixel = [&](std::uint32_t _uX, std::uint32_t _uY)
        {
            const std::uint8_t* p = decoder.GetPixels().GetData() + ((uTop + _uY) * 64 + uLeft + _uX) * 4;
            return std::vector<int>(p, p + 4);
        };
        // RGBA of the four inner pixels, from the ARGB values written above.
        const std::vector<int> topLeft = {0x10, 0x20, 0x30, 0xFF}, topRight = {0x40, 0x50, 0x60, 0xFF},
                               bottomLeft = {0x70, 0x80, 0x90, 0xFF}, bottomRight = {0xA0, 0xB0, 0xC0, 0xFF};
        // Edge pixels copy the inner pixel beside them. Corner pixels, such as (0, 0) and (3, 3),
        // copy the diagonal inner pixel. Inner pixels keep their own colour.
        const struct
        {
            std::uint32_t m_uX, m_uY;
            const std::vector<int>& m_Expected;
        } cases[] = {{0, 0, topLeft},    {1, 0, topLeft},    {0, 1, topLeft},     {1, 1, topLeft},
                     {3, 0, topRight},   {2, 0, topRight},   {3, 1, topRight},    {0, 3, bottomLeft},
                     {1, 3, bottomLeft}, {3, 3, bottomRight}, {2, 3, bottomRight}, {3, 2, bottomRight}};
        for (const auto& test : cases)
            EXPECT_EQ(pixel(test.m_uX, test.m_uY), test.m_Expected) << test.m_uX << ", " << test.m_uY;
    }

    // Each malformed file must fail the import with its own log line, leave no handle, collision
    // data, listed resource, texture or material, and still let a later valid import succeed.
    TEST_F(SwfImport, ARefusedImportWritesAndListsNothingAndTheProgramGoesOn)
    {
        // Two 1000 x 1000 bitmaps, each too large to share a 1024 bin with the other, so packing
        // would need two bins.
        const std::string strBig = Bitmap(1, 1000, 1000, 0xFF000000) + Bitmap(4, 1000, 1000, 0xFF000000);
        // A solid fill: no bitmap.
        Swf::SShape plain;
        // A shape with only a solid fill, so the part placing it has no bitmap to pack.
        plain.m_uId = 2;
        plain.m_vecFills = {Swf::SFill::Solid()};
        std::string strManyParts;
        // Places the shape one more time than MaxPartCount, one placement per depth, inside a
        // single sprite.
        for (std::uint16_t uDepth = 1; uDepth <= CSwfImporter::MaxPartCount + 1; ++uDepth)
            strManyParts += Swf::PlaceObject2(PlaceAt(2, uDepth, 0, 0));
        const struct
        {
            const char* m_szCase;
            std::string m_strFile;
            std::string m_strError;
        } cases[] = {
            {"two bins",
             OneFrame(strBig + Shape(2, 1, 1000, 1000) + Shape(5, 4, 1000, 1000) + Clip(3, 2) + Clip(6, 5) +
                      Place(3, 1, "a") + Place(6, 2, "b")),
             "More than one (or none) 1024 has been created on import, this case is not handled"},
            {"an image wider than any bin",
             OneFrame(Bitmap(1, 1100, 10, 0xFF000000) + Shape(2, 1, 1100, 10) + Clip(3, 2) + Place(3, 1, "a")),
             "Bin's maximum size is smaller than element, we will never be able to fit this in"},
            {"only special parts",
             OneFrame(Bitmap(1, 4, 4, 0xFF000000) + Shape(2, 1, 4, 4) + Clip(3, 2) + Place(3, 1, "Pivot")),
             "More than one (or none) 1024 has been created on import, this case is not handled"},
            {"a part without bitmap", OneFrame(Swf::DefineShape(plain) + Clip(3, 2) + Place(3, 1, "plain")),
             "the part 'plain' is filled with no bitmap"},
            {"too many parts",
             OneFrame(Bitmap(1, 4, 4, 0xFF000000) + Shape(2, 1, 4, 4) +
                      Swf::DefineSprite(3, 1, strManyParts + Swf::ShowFrame()) + Place(3, 1, "a")),
             "16385 parts make quads, more than the 16384 that 16-bit indices reach"},
            {"two frames", ::Test::SwfOf(Swf::ShowFrame() + Swf::ShowFrame(), 2), "more than one frame"},
            {"a compressed file", "CWS" + BodyFile().substr(3), "Skins/Bad.swf: Trying to read a compressed SWF"},
        };
        // Every case reuses Skins/Bad.swf. The emptiness checks run after each case, so anything
        // an earlier case left behind would also fail the cases after it.
        for (const auto& test : cases)
        {
            // The "compressed file" case keeps the body file's bytes but swaps its first three for
            // CWS, the signature of a zlib-compressed SWF.
            Write("Skins/Bad.swf", test.m_strFile);
            CSwfSkinImporterOptions options = SkinOptions("Skins/Bad.swf");
            const Engine::CResourceHandle handle = m_pManager->Import(options);
            EXPECT_FALSE(handle.IsValidHandle()) << test.m_szCase;
            EXPECT_FALSE(options.m_CollisionData.IsValidHandle()) << test.m_szCase;
            // Nothing is listed after a refused import, not even a resource that was only partly
            // built.
            EXPECT_TRUE(m_pManager->GetResourceList().empty()) << test.m_szCase;
            EXPECT_EQ(FileCount("Textures") + FileCount("Materials"), 0u) << test.m_szCase;
            EXPECT_TRUE(m_Log.Contains(test.m_strError)) << test.m_szCase << "\n" << Log();
            EXPECT_TRUE(m_Log.Contains("Cannot import Skins/Bad.swf: ")) << test.m_szCase;
        }
        // A path that was never written is refused with its own message.
        CSwfSkinImporterOptions missing = SkinOptions("Skins/Missing.swf");
        EXPECT_FALSE(m_pManager->Import(missing).IsValidHandle());
        EXPECT_TRUE(m_Log.Contains("Cannot import Skins/Missing.swf: the file cannot be opened"));

        // The next import works.
        EXPECT_TRUE(ImportSkin("Skins/Body.swf", BodyFile()).IsValidHandle()) << Log();
    }

    // Output that cannot be written makes the import fail. No resource is listed, and no texture
    // or material file stays behind.
    TEST_F(SwfImport, ATextureThatCannotBeWrittenStopsTheImportBeforeAnyResource)
    {
        Write("Skins/Body.swf", BodyFile());
        CSwfSkinImporterOptions options = SkinOptions("Skins/Body.swf");
        // The texture folder is redirected to a folder that does not exist.
        options.m_TextureDir = Base::CDirName("NoSuchFolder");
        EXPECT_FALSE(m_pManager->Import(options).IsValidHandle());
        EXPECT_TRUE(m_Log.Contains("Cannot import Skins/Body.swf: the folder of NoSuchFolder/Body.png does not exist"))
            << Log();
        // With only the material folder missing, the import fails and the Textures folder stays
        // empty, so the texture is not written before the material folder is checked.
        options = SkinOptions("Skins/Body.swf");
        options.m_MaterialDir = Base::CDirName("NoSuchFolder");
        EXPECT_FALSE(m_pManager->Import(options).IsValidHandle());
        EXPECT_EQ(FileCount("Textures"), 0u);

        // An image kept in memory is not saved.
        Engine::CNullRenderer nullRenderer(Maths::C2DSize<std::uint32_t>(64, 64), Maths::C2DSize<std::uint32_t>(64, 64),
                                           false);
        // Under the null renderer the texture exists only in memory, so the import reports that
        // its PNG was not written.
        m_Application.SetRenderer(&nullRenderer);
        options = SkinOptions("Skins/Body.swf");
        EXPECT_FALSE(m_pManager->Import(options).IsValidHandle());
        // Restores the fixture's renderer so the rest of the test and the fixture's teardown run
        // under it.
        m_Application.SetRenderer(m_pRenderer.get());
        EXPECT_TRUE(m_Log.Contains("Cannot import Skins/Body.swf: the texture Textures/Body.png was not written"))
            << Log();
        EXPECT_TRUE(m_pManager->GetResourceList().empty());
        EXPECT_EQ(FileCount("Textures") + FileCount("Materials"), 0u);
    }

    // A shape placed directly on the main timeline, not inside a clip, makes a quad bound to the
    // root joint.
    TEST_F(SwfImport, AShapeOnTheMainTimelineFollowsTheRoot)
    {
        const std::string strFile = OneFrame(Bitmap(1, 16, 16, 0xFFC86432) + Shape(2, 1, 16, 16) + Clip(3, 2) +
                                             Place(3, 1, "body") + Swf::PlaceObject2(PlaceAt(2, 2, 30, 40)));
        CTypedResourceHandle<CSkinData> hSkin = ImportSkin("Skins/Loose.swf", strFile);
        ASSERT_TRUE(hSkin.IsValidHandle()) << Log();
        // Eight vertices: body's quad first, then the loose shape's.
        ASSERT_EQ(hSkin->GetVertices().size(), 8u);
        EXPECT_EQ(hSkin->GetVertices()[4].m_pJoint, hSkin->GetSkeleton()->GetRootJoint());
        // The shape's own placement moves its quad.
        EXPECT_EQ(hSkin->GetVertices()[4].m_vPosition, Maths::C3DVector(30.0f, 40.0f, 0.0f));
    }

    // A composite controller needs no bitmaps. It mirrors the clip tree as joints with
    // hierarchical names and the placements' transforms, and it is not skin data.
    TEST_F(SwfImport, ACompositeControllerMirrorsTheClipTree)
    {
        const std::string strFile =
            OneFrame(Swf::DefineSprite(4, 1, Swf::ShowFrame()) +
                     Swf::DefineSprite(3, 1, Place(4, 1, "arm", 3, 4) + Swf::ShowFrame()) + Place(3, 1, "body", 10, 20));
        // Clip 4 is an empty sprite placed as "arm" at (3, 4) inside clip 3, which is placed as
        // "body" at (10, 20).
        Write("Skins/Rig.swf", strFile);
        CSwfCompositeControllerImporterOptions options;
        options.m_FileName = Base::CFileName("Skins/Rig.swf");
        CTypedResourceHandle<Engine::CCompositeControllerData> hData = m_pManager->Import(options);
        ASSERT_TRUE(hData.IsValidHandle()) << Log();
        EXPECT_FALSE(hData->IsTypeOf(CSkinData::GetStaticType()));
        const CJoint* pRoot = hData->GetSkeleton()->GetRootJoint();
        EXPECT_EQ(pRoot->GetName().GetString(), "Root");
        EXPECT_EQ(ChildNames(pRoot), std::vector<std::string>({"body"}));
        EXPECT_EQ(ChildNames(pRoot->GetFirstChild()), std::vector<std::string>({"body/arm"}));
        EXPECT_FLOAT_EQ(pRoot->GetFirstChild()->GetLocalMatrix().m12, 10.0f);
        // The world y of arm is body's 20 plus arm's own 4, which is 24.
        EXPECT_FLOAT_EQ(pRoot->GetFirstChild()->GetFirstChild()->GetWorldMatrix().m13, 24.0f);

        // The same options object is reused for a two-frame file, which a controller import
        // refuses.
        Write("Skins/Two.swf", ::Test::SwfOf(Swf::ShowFrame() + Swf::ShowFrame(), 2));
        options.m_FileName = Base::CFileName("Skins/Two.swf");
        EXPECT_FALSE(m_pManager->Import(options).IsValidHandle());
        EXPECT_TRUE(m_Log.Contains("Meshes file should have only one frame")) << Log();
        // The refused file is not listed under its key.
        EXPECT_FALSE(m_pManager->GetResource("Skins\\Two.swf").IsValidHandle());
    }

    // Drops the handles the animation's messages hold, which may lead back
    // to the animation itself.
    void ReleaseMessages(const CTypedResourceHandle<CAnimation>& _hAnimation)
    {
        // The const_cast releases the handles stored in each message. Handles between animations
        // that name each other, or themselves, would otherwise keep them alive.
        for (std::uint32_t i = 0; i < _hAnimation->GetMessageCount(); ++i)
            const_cast<Engine::CAnimationMessage&>(_hAnimation->GetMessage(i)).m_ResourceUsed.Release();
    }

    TEST_F(SwfImport, ALabelNamingAnSwfSkinImportsIt)
    {
        Write("Skins/Hat.swf", OneFrame(Bitmap(1, 4, 4, 0xFF000000) + Shape(2, 1, 4, 4) + Clip(3, 2) + Clip(4, 2) +
                                        Place(3, 1, "brim") + Place(4, 2, "COL_BOX_top")));
        // Both labels name the same skin, the second with an upper-case extension.
        Write("Anims/Hat.swf", WalkFile({"Import Skins/Hat.swf Head", "Import Skins/Hat.SWF Head"}));
        CSwfAnimationImporterOptions options = AnimationOptions("Anims/Hat.swf");
        CTypedResourceHandle<CAnimation> hAnimation = m_pManager->Import(options);
        ASSERT_TRUE(hAnimation.IsValidHandle()) << Log();
        // One message per label.
        ASSERT_EQ(hAnimation->GetMessageCount(), 2u);
        const Engine::CAnimationMessage& message = hAnimation->GetMessage(0);
        EXPECT_EQ(message.m_iTypeId, Engine::AnimationMessageType::Import);
        // The parameters are the file and the place, followed by an empty trailing entry.
        EXPECT_EQ(message.m_ParamArray, std::vector<Base::CString>({"Skins/Hat.swf", "Head", ""}));
        ASSERT_TRUE(message.m_ResourceUsed.IsValidHandle());
        EXPECT_TRUE(message.m_ResourceUsed.GetResource()->IsTypeOf(CSkinData::GetStaticType()));
        EXPECT_EQ(Engine::GetResourceName(message.m_ResourceUsed), "Skins\\Hat.swf");
        // Any case of the extension; one import of the file per import.
        EXPECT_EQ(hAnimation->GetMessage(1).m_ResourceUsed.GetResource(), message.m_ResourceUsed.GetResource());
        // The nested skin options now name the imported skin and hold its collision data: one
        // rectangle from COL_BOX_top.
        EXPECT_EQ(options.m_SkinOptions.m_FileName.GetFullFileName(), "Skins\\Hat.swf");
        ASSERT_TRUE(options.m_SkinOptions.m_CollisionData.IsValidHandle());
        EXPECT_EQ(options.m_SkinOptions.m_CollisionData->GetRectCount(), 1u);
        options.m_SkinOptions.m_CollisionData.Release();

        // A label naming the texture the import wrote loads it, importing
        // nothing.
        Write("Anims/Png.swf", WalkFile({"Import Textures/Hat.png Head"}));
        // The label names Textures/Hat.png, which the earlier Hat skin import wrote. It resolves
        // to a texture, and the nested skin options keep their starting file.
        CSwfAnimationImporterOptions pngOptions = AnimationOptions("Anims/Png.swf");
        CTypedResourceHandle<CAnimation> hPng = m_pManager->Import(pngOptions);
        ASSERT_TRUE(hPng.IsValidHandle()) << Log();
        EXPECT_TRUE(hPng->GetMessage(0).m_ResourceUsed.GetResource()->IsTypeOf(Engine::CTexture::GetStaticType()));
        EXPECT_EQ(pngOptions.m_SkinOptions.m_FileName.GetFullFileName(), "Skins\\None.swf");

        // A second import appends again to the same animation.
        const std::uint32_t uKeys = hAnimation->GetKeyCount();
        // Importing the same file again returns the listed animation and appends a second copy of
        // its keys and messages: 30 keys become 60, and 2 messages become 4.
        CTypedResourceHandle<CAnimation> hAgain = m_pManager->Import(options);
        EXPECT_EQ(hAgain.Get(), hAnimation.Get());
        // The doubling shows the second import adds to the listed animation rather than replacing
        // its contents.
        EXPECT_EQ(hAnimation->GetKeyCount(), 2 * uKeys);
        EXPECT_EQ(hAnimation->GetMessageCount(), 4u);
        options.m_SkinOptions.m_CollisionData.Release();
    }

    // A names itself and B, and B names A back. The import must end with exactly one A and one B,
    // their messages pointing at each other.
    TEST_F(SwfImport, AnAnimationNamingItselfOrAFileNamingItIsImportedOnce)
    {
        // Two frames each, so a double import would show up as a doubled key count.
        Write("Anims/A.swf", WalkFile({"SetAnimation Anims/A.swf", "SetAnimation Anims/B.swf"}, 2));
        Write("Anims/B.swf", WalkFile({"SetAnimation Anims/A.swf true"}, 2));
        CSwfAnimationImporterOptions options = AnimationOptions("Anims/A.swf");
        CTypedResourceHandle<CAnimation> hA = m_pManager->Import(options);
        ASSERT_TRUE(hA.IsValidHandle()) << Log();
        ASSERT_EQ(hA->GetMessageCount(), 2u);
        EXPECT_EQ(hA->GetMessage(0).m_ResourceUsed.GetResource(), hA.Get());
        // A SetAnimation label with only a file gets the parameters "false" and "true" plus an
        // empty trailing entry. B's label supplies "true" itself.
        EXPECT_EQ(hA->GetMessage(0).m_ParamArray, std::vector<Base::CString>({"Anims/A.swf", "false", "true", ""}));
        CTypedResourceHandle<CAnimation> hB = hA->GetMessage(1).m_ResourceUsed;
        ASSERT_TRUE(hB.IsValidHandle());
        EXPECT_EQ(Engine::GetResourceName(hB), "Anims\\B.swf");
        ASSERT_EQ(hB->GetMessageCount(), 1u);
        // B's message resolves to the A being imported, not to a second import of A.
        EXPECT_EQ(hB->GetMessage(0).m_ResourceUsed.GetResource(), hA.Get());
        // Two keys each, so neither file was imported twice.
        EXPECT_EQ(hA->GetKeyCount(), 2u);
        EXPECT_EQ(hB->GetKeyCount(), 2u);
        // Breaks the handle loop A → A and A ↔ B before the handles go out of scope.
        ReleaseMessages(hA);
        ReleaseMessages(hB);
    }

    // A nested import that fails fails the whole animation. Nothing stays listed, not even the Hat
    // skin the first case imports successfully before the missing one.
    TEST_F(SwfImport, AFailedNestedImportFailsTheAnimationAndListsNothing)
    {
        Write("Skins/Hat.swf", OneFrame(Bitmap(1, 4, 4, 0xFF000000) + Shape(2, 1, 4, 4) + Clip(3, 2) +
                                        Place(3, 1, "brim")));
        const struct
        {
            const char* m_szCase;
            std::vector<std::string> m_vecLabels;
            const char* m_szError;
        } cases[] = {
            {"a missing skin", {"Import Skins/Hat.swf Head", "Import Skins/Missing.swf Head"},
             "Cannot import Anims/A.swf: the import of Skins/Missing.swf it names failed"},
            {"a failing animation", {"SetAnimation Anims/B.swf"},
             "Cannot import Anims/A.swf: the import of Anims/B.swf it names failed"},
            {"an animation naming itself as a skin", {"Import Anims/A.swf Head"},
             "Cannot import Anims/A.swf: the import of Anims/A.swf it names failed"},
            {"an Import label without its place", {"Import Skins/Hat.swf"},
             "Import message params should be <Data to import>"},
        };
        // B is written once before the loop. Only the "a failing animation" case names it, and it
        // fails because it names a missing skin itself.
        Write("Anims/B.swf", WalkFile({"Import Skins/Missing.swf Head"}, 2));
        // A is rewritten with new labels for each case and imported under the same name.
        for (const auto& test : cases)
        {
            Write("Anims/A.swf", WalkFile(test.m_vecLabels, 2));
            CSwfAnimationImporterOptions options = AnimationOptions("Anims/A.swf");
            EXPECT_FALSE(m_pManager->Import(options).IsValidHandle()) << test.m_szCase;
            options.m_SkinOptions.m_CollisionData.Release();
            // An empty list after each case also shows that no earlier case left a resource that
            // would change the next one.
            EXPECT_TRUE(m_pManager->GetResourceList().empty()) << test.m_szCase;
            EXPECT_TRUE(m_Log.Contains(test.m_szError)) << test.m_szCase << "\n" << Log();
        }
    }

    // Calls the part builder directly with plain SWF options. Without texturing it fills vertices
    // and indices and writes no files. With texturing requested it logs an error, and its return
    // value is zero.
    TEST_F(SwfImport, QuadsBuiltWithoutTexturingWriteNothing)
    {
        Write("Skins/Body.swf", BodyFile());
        CSwfImporter importer;
        // Plain CSwfImporterOptions, not the textured kind.
        Engine::CSwfImporterOptions options;
        options.m_FileName = Base::CFileName("Skins/Body.swf");
        std::vector<CSwfImporter::SPartVertex> vecVertices;
        std::vector<std::uint16_t> vecIndices;
        // The returned count is 2. Body's single quad has four vertices and six indices, and its
        // UVs stay at zero because nothing was packed.
        EXPECT_EQ(importer.BuildTexturedParts(vecVertices, vecIndices, options, false), 2u);
        ASSERT_EQ(vecVertices.size(), 4u);
        // Vertex 3 is still at body's far corner (16, 16), so positions are computed even without
        // texturing.
        EXPECT_EQ(vecVertices[3].m_vUV, Maths::C2DVector<float>(0.0f, 0.0f));
        EXPECT_EQ(vecVertices[3].m_vPosition, Maths::C3DVector(16.0f, 16.0f, 0.0f));
        EXPECT_EQ(vecIndices.size(), 6u);
        EXPECT_EQ(FileCount("Textures") + FileCount("Materials"), 0u);

        // Asking for texturing with options that are not textured logs the submaterial message and
        // returns 0.
        EXPECT_EQ(importer.BuildTexturedParts(vecVertices, vecIndices, options, true), 0u);
        EXPECT_TRUE(m_Log.Contains("Trying to retrieve submaterials from a non textured element"));
        // The vertex count stays at 4, so the failing call adds no vertices.
        EXPECT_EQ(vecVertices.size(), 4u);
    }
}
