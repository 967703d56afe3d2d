#include "tools/sampledata/SampleActorArt.h"

#include "engine/animation/PatchData.h"
#include "engine/render/Material.h"
#include "maths/Size2D.h"
#include "tools/sampledata/SampleDataWriter.h"
#include "tools/sampledata/SampleFont.h"
#include "tools/sampledata/SampleImage.h"
#include "tools/sampledata/SampleSkin.h"
#include "tools/sampledata/SampleSounds.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Tools
{
    namespace
    {
        struct CActorSpec
        {
            std::string m_strName;
            float m_fWidth = 0.0f;
            float m_fHeight = 0.0f;
            std::vector<CJointSpec> m_vJoints;
            std::vector<CAnimationSpec> m_vAnimations;
            // Empty: one quad "Body" of the whole picture, standing on the
            // actor's position, m_fWidth by m_fHeight.
            std::vector<CQuadSpec> m_vQuads;
        };

        std::string FolderOf(const CActorSpec& _actor) { return "Data/Entities/" + _actor.m_strName + "/"; }

        // An animation of the length whose effect ("DoEvent") lands at the
        // time, with the sound played at that moment.
        CAnimationSpec Action(const std::string& _strName, float _fLength, float _fDoEventTime,
                              const char* _szSound = nullptr)
        {
            CAnimationSpec spec{_strName, _fLength, {}, {}};
            if (_szSound)
                spec.m_vMessages.push_back(PlaySoundAt(_fDoEventTime, _szSound));
            spec.m_vMessages.push_back(CMessageSpec{_fDoEventTime, "DoEvent", {}});
            return spec;
        }

        // The picture, its material, the skin and one animation per state.
        bool SaveActor(CSampleDataWriter& _writer, const CActorSpec& _actor, const CSampleImage& _picture)
        {
            const std::string strFolder = FolderOf(_actor);
            const std::string strTexture = strFolder + _actor.m_strName + ".png";
            const std::string strMaterial = strFolder + _actor.m_strName + ".ahsmaterial";
            if (!_writer.WriteImage(strTexture, _picture))
                return false;
            _writer.SaveMaterial(strMaterial, strTexture);
            std::vector<CQuadSpec> vQuads = _actor.m_vQuads;
            if (vQuads.empty())
                vQuads.push_back(CQuadSpec{"Body", -_actor.m_fWidth / 2.0f, 0.0f, _actor.m_fWidth, _actor.m_fHeight});
            SaveSkin(_writer, strFolder + _actor.m_strName + ".ahsskin", strMaterial, vQuads, _actor.m_vJoints);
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
            CActorSpec marvin{"Marvin", 48.0f, 64.0f, {{"Pivot", 0.0f, 0.0f}}, {}, {}};
            // Waiting, and walking with a bob; every other state is an action
            // whose effect ("DoEvent") and sound land a good while before it
            // ends, so that a state change at the very end never skips them.
            marvin.m_vAnimations.push_back({"Idle", 1.0f, {}, {}});
            CAnimationSpec move{"Move", 0.5f, {}, {}};
            move.m_vPoses.push_back(CPose{0.0f, "Body"});
            CPose up{0.25f, "Body"};
            up.m_fY = 3.0f;
            move.m_vPoses.push_back(up);
            marvin.m_vAnimations.push_back(move);
            const std::vector<std::pair<const char*, const char*>> actions = {
                {"Fix", nullptr},
                {"Spray", nullptr},
                {"Operate", nullptr},
                {"Activate", nullptr},
                {"Drop", SampleSounds::PutIn},
                {"Harvest", SampleSounds::Harvest},
                {"HarvestRotten", SampleSounds::Harvest},
                {"Dig", nullptr},
                {"Seed", SampleSounds::Sow},
                {"Water", SampleSounds::Water},
                {"Shake", nullptr},
                {"Grab", SampleSounds::TakeOut},
                {"PickUp", SampleSounds::PickUp},
                {"Cure", nullptr}};
            for (const auto& action : actions)
                marvin.m_vAnimations.push_back(Action(action.first, 0.8f, 0.3f, action.second));

            CSampleImage picture(64, 64);
            picture.Fill(s_Clear);
            picture.FillEllipse(32.0f, 40.0f, 20.0f, 22.0f, CRgba{70, 110, 200, 255});
            picture.FillEllipse(32.0f, 44.0f, 12.0f, 12.0f, CRgba{110, 150, 230, 255});
            DrawHead(picture, 18, 14, CRgba{230, 200, 160, 255});
            return SaveActor(_writer, marvin, picture);
        }

        // The crop's looks, one 64 x 64 cell each in a 256 x 128 picture:
        // sown, seedling, growing, ripe and rotten.
        enum CropLook
        {
            Sown,
            Seedling,
            Growing,
            Ripe,
            Rotten,
            LookCount
        };

        // The look each growth stage shows: 0 sown, 1 seedling, 2 growing,
        // 3 and 4 ripe, 5 rotten.
        CropLook LookOfStage(int _iStage)
        {
            static const CropLook s_Looks[6] = {Sown, Seedling, Growing, Ripe, Ripe, Rotten};
            return s_Looks[_iStage];
        }

        std::string LookJoint(int _iLook) { return "Look" + std::to_string(_iLook); }

        void DrawLeaf(CSampleImage& _picture, std::int32_t _iCell, float _fX, float _fY, float _fRadiusX, float _fRadiusY,
                      const CRgba& _colour)
        {
            const float fLeft = static_cast<float>((_iCell % 4) * 64);
            const float fTop = static_cast<float>((_iCell / 4) * 64);
            _picture.FillEllipse(fLeft + _fX, fTop + _fY, _fRadiusX, _fRadiusY, _colour);
        }

        // The cells are drawn with a clear border of a pixel or more, so
        // that filtering never brings in a neighbour's colour. The earth
        // line is 14 pixels above a cell's bottom (row 50). The fruit's
        // colour tells the crops apart.
        CSampleImage CropPicture(const CRgba& _fruit)
        {
            CSampleImage picture(256, 128);
            picture.Fill(s_Clear);
            const CRgba soil{70, 45, 25, 255};
            const CRgba seed{235, 215, 150, 255};
            const CRgba leaf{60, 170, 60, 255};
            const CRgba darkLeaf{35, 120, 40, 255};
            const CRgba& orange = _fruit;
            const CRgba gold{255, 230, 60, 255};
            const CRgba brown{110, 80, 40, 255};
            const CRgba grey{120, 110, 90, 255};

            // Sown: a mound of fresh earth with the seeds on it.
            DrawLeaf(picture, Sown, 32.0f, 50.0f, 20.0f, 7.0f, soil);
            for (const float fX : {24.0f, 32.0f, 40.0f})
                DrawLeaf(picture, Sown, fX, 47.0f, 2.5f, 2.0f, seed);

            // Seedling: two small leaves on the mound.
            DrawLeaf(picture, Seedling, 32.0f, 51.0f, 16.0f, 5.0f, soil);
            picture.FillRect(64 + 31, 36, 2, 12, darkLeaf);
            DrawLeaf(picture, Seedling, 27.0f, 36.0f, 5.0f, 3.0f, leaf);
            DrawLeaf(picture, Seedling, 37.0f, 36.0f, 5.0f, 3.0f, leaf);

            // Growing: a bushy tuft with an orange shoulder showing.
            DrawLeaf(picture, Growing, 32.0f, 51.0f, 16.0f, 5.0f, soil);
            DrawLeaf(picture, Growing, 32.0f, 48.0f, 6.0f, 3.0f, orange);
            DrawLeaf(picture, Growing, 24.0f, 32.0f, 5.0f, 12.0f, leaf);
            DrawLeaf(picture, Growing, 40.0f, 32.0f, 5.0f, 12.0f, leaf);
            DrawLeaf(picture, Growing, 32.0f, 28.0f, 5.0f, 15.0f, darkLeaf);

            // Ripe: a big orange carrot pushing out of the earth under tall
            // leaves, with golden sparkles: ready to pull.
            DrawLeaf(picture, Ripe, 32.0f, 53.0f, 17.0f, 5.0f, soil);
            DrawLeaf(picture, Ripe, 32.0f, 44.0f, 12.0f, 10.0f, orange);
            picture.FillRect(3 * 64 + 25, 42, 6, 2, brown);
            picture.FillRect(3 * 64 + 33, 47, 6, 2, brown);
            DrawLeaf(picture, Ripe, 24.0f, 22.0f, 6.0f, 14.0f, leaf);
            DrawLeaf(picture, Ripe, 40.0f, 22.0f, 6.0f, 14.0f, leaf);
            DrawLeaf(picture, Ripe, 32.0f, 18.0f, 5.0f, 16.0f, darkLeaf);
            for (const auto& sparkle : {std::pair<float, float>{8.0f, 14.0f}, {56.0f, 10.0f}, {54.0f, 40.0f}})
            {
                DrawLeaf(picture, Ripe, sparkle.first, sparkle.second, 5.0f, 1.5f, gold);
                DrawLeaf(picture, Ripe, sparkle.first, sparkle.second, 1.5f, 5.0f, gold);
            }

            // Rotten: a grey-brown stump under wilted leaves lying flat.
            DrawLeaf(picture, Rotten, 32.0f, 51.0f, 16.0f, 5.0f, soil);
            DrawLeaf(picture, Rotten, 32.0f, 46.0f, 10.0f, 7.0f, grey);
            DrawLeaf(picture, Rotten, 28.0f, 45.0f, 2.0f, 2.0f, soil);
            DrawLeaf(picture, Rotten, 36.0f, 48.0f, 2.0f, 2.0f, soil);
            DrawLeaf(picture, Rotten, 18.0f, 42.0f, 12.0f, 3.0f, brown);
            DrawLeaf(picture, Rotten, 46.0f, 42.0f, 12.0f, 3.0f, brown);
            return picture;
        }

        // The look of the stage shown, every other one hidden, from the
        // start of an animation.
        void ShowOnly(CAnimationSpec& _animation, int _iLook, const CPose& _shown)
        {
            for (int iLook = 0; iLook < LookCount; ++iLook)
            {
                if (iLook != _iLook)
                    _animation.m_vPoses.push_back(Hidden(0.0f, LookJoint(iLook)));
            }
            CPose pose = _shown;
            pose.m_strJoint = LookJoint(_iLook);
            _animation.m_vPoses.push_back(pose);
        }

        // A crop's art in "Data/Entities/<name>/"; the alerts' pictures are
        // the carrot's own.
        bool MakeCrop(CSampleDataWriter& _writer, const std::string& _strName, const CRgba& _fruit)
        {
            CActorSpec crop{_strName, 64.0f, 64.0f, {{"Pivot", 0.0f, 0.0f}}, {}, {}};
            for (int iLook = 0; iLook < LookCount; ++iLook)
            {
                const float fU = static_cast<float>(iLook % 4) / 4.0f;
                const float fV = static_cast<float>(iLook / 4) / 2.0f;
                crop.m_vQuads.push_back(
                    CQuadSpec{LookJoint(iLook), -32.0f, -14.0f, 64.0f, 64.0f, fU, fV, fU + 0.25f, fV + 0.5f});
            }
            // The thirst alert: a drop in a bubble above the crop's right,
            // corners top left, top right, bottom left, bottom right.
            const float aAlert[4][2] = {{22.0f, 74.0f}, {50.0f, 74.0f}, {22.0f, 46.0f}, {50.0f, 46.0f}};
            for (int iCorner = 0; iCorner < 4; ++iCorner)
                crop.m_vJoints.push_back(
                    {"DUMMY_ALERT_" + std::to_string(iCorner), aAlert[iCorner][0], aAlert[iCorner][1]});

            // One set per growth stage: the stage is the name's number. A
            // ripe crop beats gently; a new stage pops up larger for a
            // moment; an eaten crop fades.
            for (int iStage = 0; iStage <= 5; ++iStage)
            {
                const std::string strStage = std::to_string(iStage);
                const int iLook = LookOfStage(iStage);
                CAnimationSpec idle{"Idle" + strStage, 1.0f, {}, {}};
                ShowOnly(idle, iLook, CPose{0.0f, ""});
                if (iLook == Ripe)
                {
                    CPose beat{0.5f, LookJoint(iLook)};
                    beat.m_fScale = 1.08f;
                    idle.m_vPoses.push_back(beat);
                }
                crop.m_vAnimations.push_back(idle);
                if (iStage > 0)
                {
                    CAnimationSpec transition{"Transition" + strStage, 0.5f, {}, {}};
                    CPose pop{0.0f, ""};
                    pop.m_fScale = 1.25f;
                    ShowOnly(transition, iLook, pop);
                    transition.m_vPoses.push_back(CPose{0.25f, LookJoint(iLook)});
                    crop.m_vAnimations.push_back(transition);
                }
                CAnimationSpec eaten{"Eaten" + strStage, 0.5f, {}, {}};
                ShowOnly(eaten, iLook, CPose{0.0f, ""});
                CPose faded{0.25f, LookJoint(iLook)};
                faded.m_Color = Base::CColor(0.6f, 0.5f, 0.4f, 0.5f);
                eaten.m_vPoses.push_back(faded);
                crop.m_vAnimations.push_back(eaten);
            }
            if (!SaveActor(_writer, crop, CropPicture(_fruit)))
                return false;
            if (_strName != "Carrot")
                return true;

            // The alert's picture: a blue drop in a white bubble with a red
            // rim.
            CSampleImage alert(32, 32);
            alert.Fill(s_Clear);
            alert.FillEllipse(16.0f, 16.0f, 15.0f, 15.0f, CRgba{200, 40, 40, 255});
            alert.FillEllipse(16.0f, 16.0f, 12.5f, 12.5f, CRgba{255, 255, 255, 255});
            alert.FillEllipse(16.0f, 19.0f, 6.0f, 6.0f, CRgba{40, 120, 230, 255});
            alert.FillEllipse(16.0f, 12.0f, 3.0f, 7.0f, CRgba{40, 120, 230, 255});
            if (!_writer.WriteImage("Data/Entities/Carrot/ThirstAlert.png", alert))
                return false;
            _writer.SaveMaterial("Data/Entities/Carrot/ThirstAlert.ahsmaterial", "Data/Entities/Carrot/ThirstAlert.png");

            // Bugs on a crop: three black beetles in a yellow bubble with a
            // red rim.
            CSampleImage bugs(32, 32);
            bugs.Fill(s_Clear);
            bugs.FillEllipse(16.0f, 16.0f, 15.0f, 15.0f, CRgba{200, 40, 40, 255});
            bugs.FillEllipse(16.0f, 16.0f, 12.5f, 12.5f, CRgba{250, 235, 120, 255});
            for (const auto& bug : {std::pair<float, float>{11.0f, 12.0f}, {21.0f, 13.0f}, {16.0f, 21.0f}})
            {
                bugs.FillEllipse(bug.first, bug.second, 3.5f, 2.5f, CRgba{20, 20, 20, 255});
                bugs.FillRect(static_cast<std::int32_t>(bug.first) - 5, static_cast<std::int32_t>(bug.second), 10, 1,
                              CRgba{20, 20, 20, 255});
            }
            if (!_writer.WriteImage("Data/Entities/Carrot/InfestedAlert.png", bugs))
                return false;
            _writer.SaveMaterial("Data/Entities/Carrot/InfestedAlert.ahsmaterial",
                                 "Data/Entities/Carrot/InfestedAlert.png");
            return true;
        }

        bool MakeTobrin(CSampleDataWriter& _writer)
        {
            CActorSpec tobrin{"Tobrin", 64.0f, 128.0f, {{"Pivot", 0.0f, 0.0f}}, {}, {}};
            tobrin.m_vAnimations.push_back({"Idle", 1.0f, {}, {}});
            // A happy hop with the coin's sound.
            CAnimationSpec receive{"ReceiveProduct", 0.8f, {CPose{0.0f, "Body"}}, {PlaySoundAt(0.0f, SampleSounds::Deliver)}};
            CPose hop{0.2f, "Body"};
            hop.m_fY = 10.0f;
            receive.m_vPoses.push_back(hop);
            receive.m_vPoses.push_back(CPose{0.4f, "Body"});
            tobrin.m_vAnimations.push_back(receive);
            // Nothing he wanted: he shakes his head, red with annoyance, and
            // throws it all away with a low buzz; plainly not the hop.
            // He stays red a second, long enough to be seen.
            const Base::CColor red(1.0f, 0.45f, 0.4f, 1.0f);
            CAnimationSpec destroy{"DestroyProduct", 1.2f, {CPose{0.0f, "Body"}}, {PlaySoundAt(0.0f, SampleSounds::Discard)}};
            for (int iShake = 0; iShake < 6; ++iShake)
            {
                CPose shake{0.1f + 0.12f * static_cast<float>(iShake), "Body"};
                const float fSide = iShake % 2 == 0 ? -1.0f : 1.0f;
                shake.m_fX = 6.0f * fSide;
                shake.m_fAngle = 0.1f * fSide;
                shake.m_Color = red;
                destroy.m_vPoses.push_back(shake);
            }
            CPose still{0.9f, "Body"};
            still.m_Color = red;
            destroy.m_vPoses.push_back(still);
            destroy.m_vPoses.push_back(CPose{1.15f, "Body"});
            tobrin.m_vAnimations.push_back(destroy);
            CSampleImage picture(64, 128);
            picture.Fill(s_Clear);
            picture.FillRect(12, 48, 40, 80, CRgba{120, 80, 50, 255});
            picture.FillRect(12, 80, 40, 6, CRgba{80, 50, 30, 255});
            DrawHead(picture, 28, 18, CRgba{220, 180, 140, 255});
            return SaveActor(_writer, tobrin, picture);
        }

        // The juicer: a 128 x 128 machine. Upper left the input tray
        // (DUMMY_IN_0_*), its sign below it (DUMMY_SIGN_0_*), where Marvin
        // standing at the tray does not hide it; upper right the press
        // window, where the two carrots are juiced while the juice rises;
        // lower right the output tray (DUMMY_OUT_*); a lamp on top. Corners
        // are given top left, top right, bottom left, bottom right, as the
        // trays are drawn.
        bool MakeJuicer(CSampleDataWriter& _writer)
        {
            CActorSpec juicer{"Juicer", 128.0f, 128.0f, {{"Pivot", 0.0f, 0.0f}}, {}, {}};
            const auto corners = [&juicer](const std::string& _strPrefix, float _fLeft, float _fTop, float _fSize) {
                const float aCorners[4][2] = {{_fLeft, _fTop},
                                              {_fLeft + _fSize, _fTop},
                                              {_fLeft, _fTop - _fSize},
                                              {_fLeft + _fSize, _fTop - _fSize}};
                for (int iCorner = 0; iCorner < 4; ++iCorner)
                    juicer.m_vJoints.push_back(
                        {_strPrefix + std::to_string(iCorner), aCorners[iCorner][0], aCorners[iCorner][1]});
            };
            corners("DUMMY_IN_0_", -54.0f, 92.0f, 40.0f);
            corners("DUMMY_SIGN_0_", -50.0f, 44.0f, 32.0f);
            corners("DUMMY_OUT_", 12.0f, 40.0f, 38.0f);

            // The body is the left half of a 256 x 128 picture; the lamp,
            // the juice and a carrot are cells of the right half.
            const float fTexel = 1.0f / 256.0f;
            const float fRow = 1.0f / 128.0f;
            juicer.m_vQuads.push_back(CQuadSpec{"Body", -64.0f, 0.0f, 128.0f, 128.0f, 0.0f, 0.0f, 0.5f, 1.0f});
            juicer.m_vQuads.push_back(
                CQuadSpec{"Lamp", 38.0f, 108.0f, 12.0f, 12.0f, 136 * fTexel, 8 * fRow, 152 * fTexel, 24 * fRow});
            // The carrots stand on the window's floor (46 up), 16 by 32.
            const float aPressLeft[2] = {6.0f, 26.0f};
            for (int iCarrot = 0; iCarrot < 2; ++iCarrot)
                juicer.m_vQuads.push_back(CQuadSpec{"Press" + std::to_string(iCarrot), aPressLeft[iCarrot], 46.0f,
                                                    16.0f, 32.0f, 200 * fTexel, 4 * fRow, 216 * fTexel, 36 * fRow});
            for (int iLevel = 0; iLevel < 4; ++iLevel)
                juicer.m_vQuads.push_back(CQuadSpec{"Fill" + std::to_string(iLevel), -2.0f,
                                                    46.0f + 6.0f * static_cast<float>(iLevel), 52.0f, 6.0f,
                                                    170 * fTexel, 10 * fRow, 182 * fTexel, 22 * fRow});

            const auto tankAt = [](CAnimationSpec& _animation, float _fTime, int _iFull) {
                for (int iLevel = 0; iLevel < 4; ++iLevel)
                {
                    if (iLevel < _iFull)
                        _animation.m_vPoses.push_back(CPose{_fTime, "Fill" + std::to_string(iLevel)});
                    else
                        _animation.m_vPoses.push_back(Hidden(_fTime, "Fill" + std::to_string(iLevel)));
                }
            };
            // The carrots in the press at the scale (0: gone), shrinking
            // towards their foot's middle.
            const auto pressAt = [&aPressLeft](CAnimationSpec& _animation, float _fTime, float _fScale) {
                for (int iCarrot = 0; iCarrot < 2; ++iCarrot)
                {
                    const std::string strJoint = "Press" + std::to_string(iCarrot);
                    if (_fScale <= 0.0f)
                    {
                        _animation.m_vPoses.push_back(Hidden(_fTime, strJoint));
                        continue;
                    }
                    CPose pose{_fTime, strJoint};
                    pose.m_fScale = _fScale;
                    pose.m_fX = (aPressLeft[iCarrot] + 8.0f) * (1.0f - _fScale);
                    pose.m_fY = 46.0f * (1.0f - _fScale);
                    _animation.m_vPoses.push_back(pose);
                }
            };
            const auto lamp = [](float _fTime, float _fR, float _fG, float _fB) {
                CPose pose{_fTime, "Lamp"};
                pose.m_Color = Base::CColor(_fR, _fG, _fB, 1.0f);
                return pose;
            };
            // Waiting: the press empty, the lamp dark.
            const auto still = [&](const std::string& _strName, const CPose& _lamp, int _iFull) {
                CAnimationSpec animation{_strName, 1.0f, {CPose{0.0f, "Body"}, _lamp}, {}};
                pressAt(animation, 0.0f, 0.0f);
                tankAt(animation, 0.0f, _iFull);
                return animation;
            };
            // Working, over the 4-second cycle: the lamp blinks green, the
            // machine shakes, the two carrots shrink in the press as the
            // juice rises around them.
            CAnimationSpec produce{"Produce", 4.0f, {}, {}};
            for (int iStep = 0; iStep < 16; ++iStep)
            {
                const float fTime = 0.25f * static_cast<float>(iStep);
                CPose shake{fTime, "Body"};
                shake.m_fX = iStep % 2 == 0 ? -1.0f : 1.0f;
                produce.m_vPoses.push_back(shake);
                produce.m_vPoses.push_back(iStep % 2 == 0 ? lamp(fTime, 0.2f, 1.0f, 0.2f) : lamp(fTime, 0.1f, 0.4f, 0.1f));
                if (iStep % 4 == 0)
                {
                    pressAt(produce, fTime, 1.0f - 0.2f * static_cast<float>(iStep / 4));
                    tankAt(produce, fTime, iStep / 4 + 1);
                }
            }
            juicer.m_vAnimations = {still("Idle", lamp(0.0f, 0.3f, 0.3f, 0.3f), 0), produce,
                                    // The output full: the lamp red.
                                    still("ProductionBlocked", lamp(0.0f, 1.0f, 0.2f, 0.2f), 4),
                                    still("Down", lamp(0.0f, 1.0f, 0.6f, 0.1f), 0),
                                    still("Repair", lamp(0.0f, 1.0f, 0.6f, 0.1f), 0)};

            CSampleImage picture(256, 128);
            picture.Fill(s_Clear);
            const CRgba rim{60, 65, 80, 255};
            const CSampleFont font;
            // The body, its rim and its name plate.
            picture.FillRect(4, 22, 120, 106, rim);
            picture.FillRect(7, 25, 114, 100, CRgba{170, 180, 195, 255});
            picture.FillRect(7, 25, 114, 6, CRgba{200, 210, 225, 255});
            picture.FillRect(24, 4, 68, 20, rim);
            picture.FillRect(26, 6, 64, 16, CRgba{240, 230, 120, 255});
            font.Draw(picture, 58 - font.GetWidth("JUICER", 1) / 2, 7, "JUICER", CRgba{60, 40, 20, 255}, 1);
            picture.FillRect(100, 6, 16, 16, rim);
            // The input tray, dark and sunken.
            picture.FillRect(8, 34, 44, 44, rim);
            picture.FillRect(10, 36, 40, 40, CRgba{70, 75, 90, 255});
            // The press window's glass.
            picture.FillRect(60, 32, 56, 52, rim);
            picture.FillRect(62, 34, 52, 48, CRgba{215, 235, 245, 255});
            // The output tray, "OUT" beside it.
            font.Draw(picture, 54, 100, "OUT", rim, 1);
            picture.FillRect(74, 86, 42, 42, rim);
            picture.FillRect(76, 88, 38, 38, CRgba{110, 80, 55, 255});
            // The cells: the lamp, the juice, a carrot.
            picture.FillEllipse(144.0f, 16.0f, 7.5f, 7.5f, CRgba{255, 255, 255, 255});
            picture.FillRect(166, 6, 20, 20, CRgba{245, 150, 30, 255});
            picture.FillEllipse(208.0f, 24.0f, 6.0f, 11.0f, CRgba{240, 130, 30, 255});
            picture.FillEllipse(208.0f, 10.0f, 4.0f, 5.0f, CRgba{60, 170, 60, 255});
            return SaveActor(_writer, juicer, picture);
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

            CSampleImage tomatoBag(32, 32);
            tomatoBag.Fill(s_Clear);
            tomatoBag.FillEllipse(16.0f, 19.0f, 11.0f, 11.0f, CRgba{200, 170, 110, 255});
            tomatoBag.FillRect(12, 4, 8, 6, CRgba{170, 140, 90, 255});
            tomatoBag.FillEllipse(16.0f, 20.0f, 6.0f, 6.0f, CRgba{215, 40, 35, 255});

            // The spray: a green tank with a pump handle and a long nozzle.
            CSampleImage spray(32, 32);
            spray.Fill(s_Clear);
            spray.FillRect(9, 12, 13, 18, CRgba{60, 150, 70, 255});
            spray.FillRect(9, 12, 13, 3, CRgba{120, 200, 120, 255});
            spray.FillRect(14, 4, 3, 8, CRgba{90, 90, 90, 255});
            spray.FillRect(10, 3, 11, 2, CRgba{90, 90, 90, 255});
            spray.FillRect(22, 16, 8, 2, CRgba{90, 90, 90, 255});
            spray.FillEllipse(29.0f, 17.0f, 2.0f, 2.0f, CRgba{200, 230, 255, 255});

            CSampleImage tomato(32, 32);
            tomato.Fill(s_Clear);
            tomato.FillEllipse(16.0f, 18.0f, 11.0f, 10.0f, CRgba{215, 40, 35, 255});
            tomato.FillEllipse(12.0f, 14.0f, 3.0f, 2.0f, CRgba{250, 140, 130, 255});
            tomato.FillEllipse(16.0f, 8.0f, 5.0f, 2.0f, CRgba{60, 160, 60, 255});

            // The stock pad: a wooden tray with a rim, as large as the
            // product it holds, which covers its floor.
            CSampleImage pad(32, 32);
            pad.Fill(s_Clear);
            pad.FillRect(0, 0, 32, 32, CRgba{110, 75, 40, 255});
            pad.FillRect(3, 3, 26, 26, CRgba{170, 125, 70, 255});
            for (const std::int32_t iTop : {9, 17, 25})
                pad.FillRect(3, iTop, 26, 1, CRgba{140, 100, 55, 255});

            return SavePatch(_writer, "Data/Entities/Plot/", "Plot", plot, 128.0f, 64.0f) &&
                   SavePatch(_writer, "Data/Entities/Tools/", "TomatoSeeds", tomatoBag, 32.0f, 32.0f) &&
                   SavePatch(_writer, "Data/Entities/Tools/", "Spray", spray, 32.0f, 32.0f) &&
                   SavePatch(_writer, "Data/Entities/Products/", "Tomato", tomato, 32.0f, 32.0f) &&
                   SavePatch(_writer, "Data/Entities/StockPad/", "StockPad", pad, 40.0f, 40.0f) &&
                   SavePatch(_writer, "Data/Entities/Tools/", "WateringCan", can, 32.0f, 32.0f) &&
                   SavePatch(_writer, "Data/Entities/Tools/", "CarrotSeeds", bag, 32.0f, 32.0f) &&
                   SavePatch(_writer, "Data/Entities/Products/", "Carrot", carrot, 32.0f, 32.0f) &&
                   SavePatch(_writer, "Data/Entities/Products/", "Juice", juice, 32.0f, 32.0f);
        }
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

    bool MakeActorArt(CSampleDataWriter& _writer)
    {
        return MakeMarvin(_writer) && MakeCrop(_writer, "Carrot", CRgba{240, 130, 30, 255}) &&
               MakeCrop(_writer, "Tomato", CRgba{215, 40, 35, 255}) && MakeTobrin(_writer) && MakeJuicer(_writer) &&
               MakeProps(_writer);
    }
}
