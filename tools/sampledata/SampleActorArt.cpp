#include "tools/sampledata/SampleActorArt.h"

#include "base/HierarchicalName.h"
#include "engine/animation/Animation.h"
#include "engine/animation/AnimationMessage.h"
#include "engine/animation/AnimationMessageHandler.h"
#include "engine/animation/Joint.h"
#include "engine/animation/PatchData.h"
#include "engine/animation/Skeleton.h"
#include "engine/animation/SkinData.h"
#include "engine/render/Material.h"
#include "maths/Size2D.h"
#include "maths/Vector2D.h"
#include "maths/Vector3D.h"
#include "tools/sampledata/SampleDataWriter.h"
#include "tools/sampledata/SampleFont.h"
#include "tools/sampledata/SampleImage.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Tools
{
    namespace
    {
        // A joint of the skin, at a place in the quad's units: x to the
        // right and y up from the actor's feet (skins themselves count y
        // downwards, as the screen does).
        struct CJointSpec
        {
            std::string m_strName;
            float m_fX = 0.0f;
            float m_fY = 0.0f;
        };

        // An animation of the length; a negative event time gives it no
        // "DoEvent".
        struct CAnimationSpec
        {
            std::string m_strName;
            float m_fLength = 1.0f;
            float m_fDoEventTime = -1.0f;
        };

        struct CActorSpec
        {
            std::string m_strName;
            float m_fWidth = 0.0f;
            float m_fHeight = 0.0f;
            std::vector<CJointSpec> m_vJoints;
            std::vector<CAnimationSpec> m_vAnimations;
        };

        std::string FolderOf(const CActorSpec& _actor) { return "Data/Entities/" + _actor.m_strName + "/"; }

        // One quad of the whole picture on a joint "Body", standing on the
        // actor's position, and the other joints below the root. Corners and
        // triangles are laid out as the imported skins lay out theirs.
        void SaveSkin(CSampleDataWriter& _writer, const CActorSpec& _actor, const std::string& _strMaterial)
        {
            Engine::CResourceManager& manager = _writer.GetManager();
            const std::string strName = FolderOf(_actor) + _actor.m_strName + ".ahsskin";
            const Engine::CTypedResourceHandle<Engine::CSkinData> hSkin =
                manager.GetOrCreateResource<Engine::CSkinData>(CSampleDataWriter::ResourceNameOf(strName).c_str());
            Engine::CJoint* pRoot = hSkin->GetSkeleton()->GetRootJoint();
            Engine::CJoint* pBody = pRoot->CreateChild();
            pBody->SetName(Base::CHierarchicalName("Body"));
            for (const CJointSpec& joint : _actor.m_vJoints)
            {
                Engine::CJoint* pJoint = pRoot->CreateChild();
                pJoint->SetName(Base::CHierarchicalName(joint.m_strName.c_str()));
                pJoint->SetPosition(Maths::C3DVector(joint.m_fX, -joint.m_fY, 0.0f));
            }

            const float fHalf = _actor.m_fWidth / 2.0f;
            const float aCorners[4][4] = {{-fHalf, -_actor.m_fHeight, 0.0f, 0.0f},
                                          {fHalf, -_actor.m_fHeight, 1.0f, 0.0f},
                                          {-fHalf, 0.0f, 0.0f, 1.0f},
                                          {fHalf, 0.0f, 1.0f, 1.0f}};
            std::vector<Engine::CSkinVertex> vertices;
            for (const auto& corner : aCorners)
            {
                Engine::CSkinVertex vertex;
                vertex.m_vPosition = Maths::C3DVector(corner[0], corner[1], 0.0f);
                vertex.m_vUV = Maths::C2DVector<float>(corner[2], corner[3]);
                vertex.m_uColor = 0xFFFFFFFFu;
                vertex.m_fWeight = 1.0f;
                vertex.m_pJoint = pBody;
                vertices.push_back(vertex);
            }
            hSkin->SetVertices(vertices, true, true, false);
            hSkin->SetIndices({0, 1, 2, 1, 3, 2});
            hSkin->SetMaterial(manager.GetOrCreateResource<Engine::CMaterial>(
                CSampleDataWriter::ResourceNameOf(_strMaterial).c_str()));
            hSkin->SetReady();
            _writer.Save(hSkin, strName);
        }

        void SaveAnimation(CSampleDataWriter& _writer, const std::string& _strName, const CAnimationSpec& _spec)
        {
            const Engine::CTypedResourceHandle<Engine::CAnimation> hAnimation =
                _writer.GetManager().GetOrCreateResource<Engine::CAnimation>(
                    CSampleDataWriter::ResourceNameOf(_strName).c_str());
            hAnimation->SetLength(_spec.m_fLength);
            if (_spec.m_fDoEventTime >= 0.0f)
            {
                Engine::CAnimationMessage message;
                message.m_fTime = _spec.m_fDoEventTime;
                message.m_iTypeId = Engine::AnimationMessageType::DoEvent;
                hAnimation->AddMessage(message);
            }
            hAnimation->SetReady();
            _writer.Save(hAnimation, _strName);
        }

        bool SaveActor(CSampleDataWriter& _writer, const CActorSpec& _actor, const CSampleImage& _picture)
        {
            const std::string strFolder = FolderOf(_actor);
            const std::string strTexture = strFolder + _actor.m_strName + ".png";
            const std::string strMaterial = strFolder + _actor.m_strName + ".ahsmaterial";
            if (!_writer.WriteImage(strTexture, _picture))
                return false;
            _writer.SaveMaterial(strMaterial, strTexture);
            SaveSkin(_writer, _actor, strMaterial);
            for (const CAnimationSpec& animation : _actor.m_vAnimations)
                SaveAnimation(_writer, strFolder + "Animations/" + animation.m_strName + ".ahsanimation", animation);
            return true;
        }

        const CRgba s_Clear{0, 0, 0, 0};

        // A round head on the picture's middle line, with two dark eyes.
        void DrawHead(CSampleImage& _picture, std::int32_t _iCentreY, std::int32_t _iRadius, const CRgba& _skin)
        {
            const std::int32_t iCentreX = static_cast<std::int32_t>(_picture.GetWidth() / 2);
            _picture.FillEllipse(float(iCentreX), float(_iCentreY), float(_iRadius), float(_iRadius), _skin);
            const std::int32_t iEyeX = _iRadius / 2;
            for (const std::int32_t iSide : {-1, 1})
                _picture.FillRect(iCentreX + iSide * iEyeX - 2, _iCentreY - 4, 4, 4, CRgba{20, 20, 30, 255});
        }

        bool MakeMarvin(CSampleDataWriter& _writer)
        {
            CActorSpec marvin{"Marvin", 48.0f, 64.0f, {{"Pivot", 0.0f, 0.0f}}, {}};
            // Walking and waiting loop; every other state is an action whose
            // effect ("DoEvent") lands a good while before it ends, so that a
            // state change at the very end never skips it.
            marvin.m_vAnimations.push_back({"Idle", 1.0f, -1.0f});
            marvin.m_vAnimations.push_back({"Move", 0.5f, -1.0f});
            for (const char* szAction : {"Fix", "Spray", "Operate", "Activate", "Drop", "Harvest", "HarvestRotten",
                                         "Dig", "Seed", "Water", "Shake", "Grab", "PickUp", "Cure"})
                marvin.m_vAnimations.push_back({szAction, 0.8f, 0.3f});

            CSampleImage picture(64, 64);
            picture.Fill(s_Clear);
            picture.FillEllipse(32.0f, 40.0f, 20.0f, 22.0f, CRgba{70, 110, 200, 255});
            DrawHead(picture, 18, 14, CRgba{230, 200, 160, 255});
            return SaveActor(_writer, marvin, picture);
        }

        bool MakeCrop(CSampleDataWriter& _writer)
        {
            CActorSpec crop{"Carrot", 32.0f, 32.0f, {{"Pivot", 0.0f, 0.0f}}, {}};
            // One set per growth stage: the stage is the name's number.
            for (int iStage = 0; iStage <= 5; ++iStage)
            {
                const std::string strStage = std::to_string(iStage);
                crop.m_vAnimations.push_back({"Idle" + strStage, 1.0f, -1.0f});
                if (iStage > 0)
                    crop.m_vAnimations.push_back({"Transition" + strStage, 0.5f, -1.0f});
                crop.m_vAnimations.push_back({"Eaten" + strStage, 0.5f, -1.0f});
            }

            CSampleImage picture(32, 32);
            picture.Fill(s_Clear);
            picture.FillEllipse(16.0f, 22.0f, 6.0f, 9.0f, CRgba{235, 130, 30, 255});
            picture.FillEllipse(12.0f, 8.0f, 4.0f, 7.0f, CRgba{60, 160, 60, 255});
            picture.FillEllipse(20.0f, 8.0f, 4.0f, 7.0f, CRgba{60, 160, 60, 255});
            return SaveActor(_writer, crop, picture);
        }

        bool MakeTobrin(CSampleDataWriter& _writer)
        {
            const CActorSpec tobrin{"Tobrin",
                                    64.0f,
                                    128.0f,
                                    {{"Pivot", 0.0f, 0.0f}},
                                    {{"Idle", 1.0f, -1.0f},
                                     {"ReceiveProduct", 0.8f, -1.0f},
                                     {"DestroyProduct", 0.8f, -1.0f}}};
            CSampleImage picture(64, 128);
            picture.Fill(s_Clear);
            picture.FillRect(12, 48, 40, 80, CRgba{120, 80, 50, 255});
            DrawHead(picture, 28, 18, CRgba{220, 180, 140, 255});
            return SaveActor(_writer, tobrin, picture);
        }

        bool MakeJuicer(CSampleDataWriter& _writer)
        {
            CActorSpec juicer{"Juicer", 96.0f, 96.0f, {{"Pivot", 0.0f, 0.0f}}, {}};
            for (const char* szState : {"Idle", "Produce", "ProductionBlocked", "Down", "Repair"})
                juicer.m_vAnimations.push_back({szState, 1.0f, -1.0f});
            // Corners 0 to 3 of the input tray, its sign and the output tray.
            const float aCorners[4][2] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
            for (int iCorner = 0; iCorner < 4; ++iCorner)
            {
                const std::string strCorner = std::to_string(iCorner);
                const float fX = aCorners[iCorner][0] * 20.0f;
                const float fY = aCorners[iCorner][1] * 20.0f;
                juicer.m_vJoints.push_back({"DUMMY_IN_0_" + strCorner, -44.0f + fX, 60.0f + fY});
                juicer.m_vJoints.push_back({"DUMMY_SIGN_0_" + strCorner, -44.0f + fX, 84.0f + fY * 0.5f});
                juicer.m_vJoints.push_back({"DUMMY_OUT_" + strCorner, 24.0f + fX, 4.0f + fY});
            }

            CSampleImage picture(128, 128);
            picture.VerticalGradient(CRgba{180, 190, 200, 255}, CRgba{110, 120, 135, 255});
            picture.FillRect(8, 8, 32, 24, CRgba{240, 230, 120, 255});
            CSampleFont().Draw(picture, 9, 13, "JUICE", CRgba{60, 40, 20, 255}, 1);
            picture.FillEllipse(64.0f, 64.0f, 24.0f, 24.0f, CRgba{240, 150, 40, 255});
            picture.FillRect(88, 92, 32, 32, CRgba{90, 60, 40, 255});
            return SaveActor(_writer, juicer, picture);
        }

        // A flat picture shown at the size: "<name>.png", its material and
        // "<name>.ahspatch" in the folder.
        bool SavePatch(CSampleDataWriter& _writer, const std::string& _strFolder, const std::string& _strName,
                       const CSampleImage& _picture, float _fWidth, float _fHeight)
        {
            const std::string strBase = _strFolder + _strName;
            if (!_writer.WriteImage(strBase + ".png", _picture))
                return false;
            _writer.SaveMaterial(strBase + ".ahsmaterial", strBase + ".png");
            Engine::CResourceManager& manager = _writer.GetManager();
            const Engine::CTypedResourceHandle<Engine::CPatchData> hPatch =
                manager.GetOrCreateResource<Engine::CPatchData>(
                    CSampleDataWriter::ResourceNameOf(strBase + ".ahspatch").c_str());
            hPatch->SetSize(Maths::C2DSize<float>(_fWidth, _fHeight));
            // Through the writer, which gives the material its file name: the
            // patch file names its material by that.
            hPatch->SetMaterial(_writer.Resource<Engine::CMaterial>(strBase + ".ahsmaterial"));
            hPatch->SetReady();
            _writer.Save(hPatch, strBase + ".ahspatch");
            return true;
        }

        // What lies on the ground: the plot, the tools Marvin carries and
        // the products.
        bool MakeProps(CSampleDataWriter& _writer)
        {
            CSampleImage plot(64, 32);
            plot.VerticalGradient(CRgba{110, 75, 45, 255}, CRgba{80, 50, 30, 255});
            for (std::int32_t iFurrow = 4; iFurrow < 32; iFurrow += 8)
                plot.FillRect(2, iFurrow, 60, 2, CRgba{60, 38, 22, 255});

            CSampleImage can(32, 32);
            can.Fill(s_Clear);
            can.FillRect(8, 12, 16, 16, CRgba{90, 140, 200, 255});
            can.FillRect(24, 14, 6, 3, CRgba{90, 140, 200, 255});
            can.FillEllipse(16.0f, 10.0f, 6.0f, 3.0f, CRgba{60, 100, 160, 255});

            CSampleImage bag(32, 32);
            bag.Fill(s_Clear);
            bag.FillEllipse(16.0f, 19.0f, 11.0f, 11.0f, CRgba{200, 170, 110, 255});
            bag.FillRect(12, 4, 8, 6, CRgba{170, 140, 90, 255});
            bag.FillEllipse(16.0f, 20.0f, 4.0f, 6.0f, CRgba{235, 130, 30, 255});

            CSampleImage carrot(32, 32);
            carrot.Fill(s_Clear);
            carrot.FillEllipse(16.0f, 19.0f, 5.0f, 11.0f, CRgba{235, 130, 30, 255});
            carrot.FillEllipse(16.0f, 5.0f, 4.0f, 4.0f, CRgba{60, 160, 60, 255});

            CSampleImage juice(32, 32);
            juice.Fill(s_Clear);
            juice.FillRect(10, 8, 12, 22, CRgba{240, 150, 40, 255});
            juice.FillRect(13, 2, 6, 6, CRgba{220, 220, 220, 255});

            return SavePatch(_writer, "Data/Entities/Plot/", "Plot", plot, 128.0f, 64.0f) &&
                   SavePatch(_writer, "Data/Entities/Tools/", "WateringCan", can, 32.0f, 32.0f) &&
                   SavePatch(_writer, "Data/Entities/Tools/", "CarrotSeeds", bag, 32.0f, 32.0f) &&
                   SavePatch(_writer, "Data/Entities/Products/", "Carrot", carrot, 32.0f, 32.0f) &&
                   SavePatch(_writer, "Data/Entities/Products/", "Juice", juice, 32.0f, 32.0f);
        }
    }

    bool MakeActorArt(CSampleDataWriter& _writer)
    {
        return MakeMarvin(_writer) && MakeCrop(_writer) && MakeTobrin(_writer) && MakeJuicer(_writer) &&
               MakeProps(_writer);
    }
}
