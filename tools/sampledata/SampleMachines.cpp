/*
 * Generates the sample machines and the goat farm: each maker draws its pictures on CSampleImage,
 * writes them through the writer as png files with materials, builds a skin of quads and dummy
 * joints plus animations for it, then fills a data resource (factory, multibot, incubator, animal,
 * trough or zone), calls SetReady and saves it. MakeMachines hands everything to MakeAll, which
 * runs the steps in a fixed order and stops at the first step that reports failure. Resources are
 * reached by file name through _writer.Resource, so a machine can point at a product file
 * (ProductFileOf) whose data SaveProducts writes. The writer is the only state the steps share.
 */
#include "tools/sampledata/SampleMachines.h"

#include "engine/animation/PatchData.h"
#include "game/GameZone.h"
#include "engine/render/Material.h"
#include "engine/sound/Sound.h"
#include "maths/Size2D.h"
#include "tools/sampledata/SampleActorArt.h"
#include "tools/sampledata/SampleDataWriter.h"
#include "tools/sampledata/SampleFont.h"
#include "tools/sampledata/SampleImage.h"
#include "tools/sampledata/SampleObjects.h"
#include "tools/sampledata/SampleSkin.h"
#include "tools/sampledata/SampleSounds.h"
#include "veve/actors/AnimalData.h"
#include "veve/actors/FactoryData.h"
#include "veve/actors/IncubatorData.h"
#include "veve/actors/MultibotData.h"
#include "veve/actors/ProductData.h"
#include "veve/actors/TroughData.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace Tools
{
    // In a namespace of their own: the unity build puts this file beside
    // the other generator files, whose own helpers have the same names.
    namespace MachineParts
    {
        using MaterialHandle = Engine::CTypedResourceHandle<Engine::CMaterial>;

        // s_Clear is the transparent start of every picture and also cuts pixels out again (the
        // wrench's jaw); s_Rim outlines plates and trays and prints "OUT".
        const CRgba s_Clear{0, 0, 0, 0};
        const CRgba s_Rim{60, 65, 80, 255};

        // What the machines take and make, drawn the same on their trays,
        // their bodies and the ground.
        enum class Icon
        {
            // Carrot and Tomato map to SampleObjects' files, the other three to SampleMachines'
            // (see ProductFileOf); Jar and Sauce share one drawing, Sauce adding its red content.
            Carrot,
            Tomato,
            Jar,
            Sauce,
            Milk
        };

        // Blends each channel linearly, _fAmount being the colour's weight (1 gives the colour, 0
        // the background), and rounds by adding 0.5 before the cast; alpha comes out 255. Example:
        // 200 over 100 at 0.3 gives 60 + 70 + 0.5 = 130.5, stored as 130.
        CRgba Mixed(const CRgba& _colour, const CRgba& _background, float _fAmount)
        {
            const auto mix = [&](std::uint8_t _a, std::uint8_t _b) {
                return static_cast<std::uint8_t>(static_cast<float>(_a) * _fAmount +
                                                 static_cast<float>(_b) * (1.0f - _fAmount) + 0.5f);
            };
            return CRgba{mix(_colour.r, _background.r), mix(_colour.g, _background.g), mix(_colour.b, _background.b),
                         255};
        }

        // The icon around the centre, _fSize pixels high; _fAmount of its
        // colours over _background (1: its own colours).
        void DrawIcon(CSampleImage& _picture, float _fX, float _fY, float _fSize, Icon _eIcon, float _fAmount = 1.0f,
                      const CRgba& _background = CRgba{})
        {
            // At full amount the icon's own colours pass through untouched; only below 1 are they
            // blended over _background.
            const auto colour = [&](const CRgba& _own) { return _fAmount >= 1.0f ? _own : Mixed(_own, _background, _fAmount); };
            // Every offset and radius is a fraction of the half size h, so an icon scales with
            // _fSize: at size 26, h is 13 and the carrot's body sits 2.6 pixels below the centre
            // with radii 4.55 by 10.4.
            const float h = _fSize * 0.5f;
            const CRgba green = colour(CRgba{60, 160, 60, 255});
            switch (_eIcon)
            {
            case Icon::Carrot:
                // The carrot's body hangs below the centre and its leaves sit near the top, at
                // -0.75 h.
                _picture.FillEllipse(_fX, _fY + h * 0.2f, h * 0.35f, h * 0.8f, colour(CRgba{240, 130, 30, 255}));
                _picture.FillEllipse(_fX, _fY - h * 0.75f, h * 0.3f, h * 0.25f, green);
                break;
            case Icon::Tomato:
                _picture.FillEllipse(_fX, _fY + h * 0.1f, h * 0.8f, h * 0.75f, colour(CRgba{215, 40, 35, 255}));
                _picture.FillEllipse(_fX, _fY - h * 0.65f, h * 0.35f, h * 0.15f, green);
                break;
            // Three rectangles, drawn in this order: the body from 0.3 h above the centre, a neck
            // half as wide reaching up to -0.9 h, and the cap over the neck's top. At h = 13,
            // iHalf truncates 5.85 to 5, so the body is 10 pixels wide and the neck 5.
            case Icon::Milk:
            {
                // A white bottle with a blue cap.
                const auto iHalf = static_cast<std::int32_t>(h * 0.45f);
                const auto iTop = static_cast<std::int32_t>(_fY - h * 0.3f);
                _picture.FillRect(static_cast<std::int32_t>(_fX) - iHalf, iTop, 2 * iHalf,
                                  static_cast<std::int32_t>(h * 1.25f), colour(CRgba{250, 250, 245, 255}));
                _picture.FillRect(static_cast<std::int32_t>(_fX) - iHalf / 2, static_cast<std::int32_t>(_fY - h * 0.9f),
                                  iHalf, static_cast<std::int32_t>(h * 0.6f), colour(CRgba{250, 250, 245, 255}));
                // The cap is drawn last so it covers the neck's top; the + 1 keeps it at least a
                // pixel high when h * 0.25 truncates to 0.
                _picture.FillRect(static_cast<std::int32_t>(_fX) - iHalf / 2, static_cast<std::int32_t>(_fY - h),
                                  iHalf, static_cast<std::int32_t>(h * 0.25f) + 1, colour(CRgba{60, 110, 220, 255}));
                break;
            }
            case Icon::Jar:
            case Icon::Sauce:
            {
                // Jar and Sauce share the glass and the lid; only Sauce gets the red content.
                const CRgba glass = colour(CRgba{190, 225, 240, 255});
                const CRgba content = colour(CRgba{200, 30, 30, 255});
                const auto iLeft = static_cast<std::int32_t>(_fX - h * 0.6f);
                const auto iTop = static_cast<std::int32_t>(_fY - h * 0.55f);
                const auto iWidth = static_cast<std::int32_t>(h * 1.2f);
                const auto iHeight = static_cast<std::int32_t>(h * 1.55f);
                _picture.FillRect(iLeft, iTop, iWidth, iHeight, glass);
                if (_eIcon == Icon::Sauce)
                    _picture.FillRect(iLeft + 1, iTop + iHeight / 3, iWidth - 2, iHeight - iHeight / 3 - 1, content);
                // The lid is a pixel wider than the glass on each side and drawn after it, so it
                // overlaps the glass's top rows.
                _picture.FillRect(iLeft - 1, static_cast<std::int32_t>(_fY - h), iWidth + 2,
                                  static_cast<std::int32_t>(h * 0.4f) + 1, colour(CRgba{120, 120, 130, 255}));
                break;
            }
            }
        }

        // A picture of the machine's, with its material: "Data/Entities/<machine>/<name>".
        MaterialHandle SavePicture(CSampleDataWriter& _writer, const std::string& _strMachine, const std::string& _strName,
                                   const CSampleImage& _picture)
        {
            // The png, its material and the returned handle all share this base path.
            const std::string strBase = "Data/Entities/" + _strMachine + "/" + _strName;
            // On a failed image write no material is saved and an empty handle comes back; callers
            // push whatever handle this returns.
            if (!_writer.WriteImage(strBase + ".png", _picture))
                return MaterialHandle();
            _writer.SaveMaterial(strBase + ".ahsmaterial", strBase + ".png");
            return _writer.Resource<Engine::CMaterial>(strBase + ".ahsmaterial");
        }

        // _uCount icons side by side, upright and whole within 32 x 32.
        CSampleImage Tray(std::uint32_t _uCount, Icon _eIcon)
        {
            // The icons share 28 pixels between x = 2 and x = 30, each centred in its slot and
            // sized 1.6 slots but at most 26. Example: 3 icons give slots of 9.33 with centres at
            // 6.67, 16 and 25.33 and a size of 14.9; 1 icon gives a centre of 16 and size min(26,
            // 44.8) = 26.
            CSampleImage picture(32, 32);
            picture.Fill(s_Clear);
            const float fStep = 28.0f / static_cast<float>(_uCount);
            for (std::uint32_t i = 0; i < _uCount; ++i)
                DrawIcon(picture, 2.0f + fStep * (static_cast<float>(i) + 0.5f), 17.0f, std::min(26.0f, fStep * 1.6f),
                         _eIcon);
            return picture;
        }

        // A round sign: a red plate with the number of products missing, or
        // a green "OK".
        CSampleImage Sign(const std::string& _strText, const CRgba& _plate)
        {
            CSampleImage picture(32, 32);
            picture.Fill(s_Clear);
            // A white ring 1.5 pixels wide around the plate of the given colour.
            picture.FillEllipse(16.0f, 16.0f, 15.5f, 15.5f, CRgba{255, 255, 255, 255});
            picture.FillEllipse(16.0f, 16.0f, 14.0f, 14.0f, _plate);
            const CSampleFont font;
            // A single character ("1" to the largest quantity) is printed at double scale, longer
            // text such as "OK" at scale 1; both are centred using the font's width and cell
            // height at that scale.
            const std::int32_t iScale = _strText.size() == 1 ? 2 : 1;
            font.Draw(picture, (32 - font.GetWidth(_strText, iScale)) / 2, (32 - CSampleFont::CellHeight * iScale) / 2 + 1,
                      _strText, CRgba{255, 255, 255, 255}, iScale);
            return picture;
        }

        // A machine: its name on the plate, an input tray per input along
        // the top left (the product it takes printed faintly on it) with
        // its sign below, the output tray at the lower right, a lamp on top
        // and a warning shown while it is down.
        struct CMachineSpec
        {
            // The folder and file base under "Data/Entities/" and the art name given to
            // SetActorArt.
            std::string m_strName;
            // Printed on the yellow plate at the top of the picture.
            std::string m_strLabel;
            CRgba m_Body;
            // Each input gets a tray on the picture, four tray joints and four sign joints in the
            // skin, and a product, a quantity and three tray pictures in the data.
            std::vector<Icon> m_vInputs;
            // Read by index alongside m_vInputs in BeginMachine, so it needs an entry for each
            // input.
            std::vector<std::uint32_t> m_vQuantities;
            // Drawn on the output trays and mapped to the output product's file.
            Icon m_eOutput;
            // Seconds: the length of the Produce animation, which takes four shake steps per
            // second of it, and the factory's cycle length.
            float m_fCycleLength;
            // A multibot: its button lights up green while it waits for the
            // player's click; it has no breakdown.
            bool m_bMultibot = false;
            // An incubator: it waits, works, and once worn out breaks for
            // good (its warning up).
            bool m_bIncubator = false;
        };

        // The picture, the skin's quads and its joints all take this width, so their coordinates
        // agree; even the widest body, 184, stays left of the cells that start at x = 200.
        float WidthOf(const CMachineSpec& _machine) { return _machine.m_vInputs.size() > 1 ? 184.0f : 128.0f; }

        // A 256 by 128 texture: the body on the left, and on the right the lamp, warning and ready
        // cells whose texel ranges the quads in MakeMachineArt sample.
        CSampleImage MachinePicture(const CMachineSpec& _machine)
        {
            const std::int32_t iWidth = static_cast<std::int32_t>(WidthOf(_machine));
            CSampleImage picture(256, 128);
            picture.Fill(s_Clear);
            const CSampleFont font;
            // A 2 pixel rim frame, then the body 3 pixels inside it and a 6 pixel highlight strip
            // of 40 % white along its top.
            picture.FillRect(2, 22, iWidth - 4, 106, s_Rim);
            picture.FillRect(5, 25, iWidth - 10, 100, _machine.m_Body);
            picture.FillRect(5, 25, iWidth - 10, 6, Mixed(CRgba{255, 255, 255, 255}, _machine.m_Body, 0.4f));
            // The plate is centred on the body and overlaps its top edge (rows 4 to 24).
            picture.FillRect(iWidth / 2 - 36, 4, 72, 20, s_Rim);
            picture.FillRect(iWidth / 2 - 34, 6, 68, 16, CRgba{240, 230, 120, 255});
            font.Draw(picture, iWidth / 2 - font.GetWidth(_machine.m_strLabel, 1) / 2, 7, _machine.m_strLabel,
                      CRgba{60, 40, 20, 255}, 1);
            const CRgba tray{70, 75, 90, 255};
            for (std::size_t i = 0; i < _machine.m_vInputs.size(); ++i)
            {
                // Tray i starts at 10 + 50 i: trays 0 and 1 start at x = 10 and x = 60, each 40
                // pixels with a 2 pixel rim.
                const std::int32_t iLeft = 10 + 50 * static_cast<std::int32_t>(i);
                picture.FillRect(iLeft - 2, 34, 44, 44, s_Rim);
                picture.FillRect(iLeft, 36, 40, 40, tray);
                // The input's icon at 30 % over the tray colour, so it only hints at what goes in.
                DrawIcon(picture, static_cast<float>(iLeft) + 20.0f, 56.0f, 30.0f, _machine.m_vInputs[i], 0.3f, tray);
            }
            // Only a machine with no inputs that is not an incubator gets the start button, drawn
            // where a first tray would be; here that is the jar maker, and the jar bot with a grey
            // button.
            if (_machine.m_vInputs.empty() && !_machine.m_bIncubator)
            {
                // Nothing goes in: a big start button, green for Marvin to
                // press; a multibot's is grey until it lights up.
                picture.FillEllipse(34.0f, 62.0f, 20.0f, 20.0f, s_Rim);
                picture.FillEllipse(34.0f, 62.0f, 17.0f, 17.0f,
                                    _machine.m_bMultibot ? CRgba{120, 125, 130, 255} : CRgba{70, 190, 80, 255});
                font.Draw(picture, 34 - font.GetWidth("GO", 1) / 2, 56, "GO", CRgba{255, 255, 255, 255}, 1);
            }
            // The output tray is 38 pixels square at the body's lower right (x from iWidth - 50, y
            // 88 to 126), with its label to its left.
            font.Draw(picture, iWidth - 74, 100, "OUT", s_Rim, 1);
            picture.FillRect(iWidth - 52, 86, 42, 42, s_Rim);
            picture.FillRect(iWidth - 50, 88, 38, 38, CRgba{110, 80, 55, 255});
            // The cells: the lamp and the warning.
            picture.FillEllipse(208.0f, 16.0f, 7.5f, 7.5f, CRgba{255, 255, 255, 255});
            // The warning cell fills texels 224 to 256 by 0 to 32.
            picture.FillEllipse(240.0f, 16.0f, 15.0f, 15.0f, CRgba{255, 255, 255, 255});
            picture.FillEllipse(240.0f, 16.0f, 13.0f, 13.0f, CRgba{220, 40, 30, 255});
            font.Draw(picture, 240 - font.GetWidth("!", 2) / 2, 4, "!", CRgba{255, 255, 255, 255}, 2);
            // The lit button of a multibot, ready for the click.
            picture.FillEllipse(224.0f, 80.0f, 20.0f, 20.0f, CRgba{255, 255, 200, 255});
            picture.FillEllipse(224.0f, 80.0f, 17.0f, 17.0f, CRgba{60, 230, 70, 255});
            font.Draw(picture, 224 - font.GetWidth("GO", 1) / 2, 74, "GO", CRgba{255, 255, 255, 255}, 1);
            return picture;
        }

        // The skin's origin, "Pivot", is at the bottom middle of the body and y grows upwards:
        // picture row r maps to y = 128 - r, so a tray drawn at rows 36 to 76 has its joints at y
        // 92 and 52.
        bool MakeMachineArt(CSampleDataWriter& _writer, const CMachineSpec& _machine)
        {
            const float fWidth = WidthOf(_machine);
            const float fLeft = -fWidth / 2.0f;
            std::vector<CJointSpec> joints = {{"Pivot", 0.0f, 0.0f}};
            // Each call adds four joints with suffixes 0 to 3: top left, top right, bottom left,
            // bottom right. Example: tray 0 of a 128-wide machine (fLeft -64) sits at x -54,
            // giving (-54, 92), (-14, 92), (-54, 52) and (-14, 52).
            const auto corners = [&joints](const std::string& _strPrefix, float _fLeft, float _fTop, float _fSize) {
                const float aCorners[4][2] = {{_fLeft, _fTop},
                                              {_fLeft + _fSize, _fTop},
                                              {_fLeft, _fTop - _fSize},
                                              {_fLeft + _fSize, _fTop - _fSize}};
                for (int iCorner = 0; iCorner < 4; ++iCorner)
                    joints.push_back({_strPrefix + std::to_string(iCorner), aCorners[iCorner][0], aCorners[iCorner][1]});
            };
            for (std::size_t i = 0; i < _machine.m_vInputs.size(); ++i)
            {
                const float fTray = fLeft + 10.0f + 50.0f * static_cast<float>(i);
                const std::string strIndex = std::to_string(i) + "_";
                corners("DUMMY_IN_" + strIndex, fTray, 92.0f, 40.0f);
                // Each sign sits below its tray, 32 pixels square and inset by 4.
                corners("DUMMY_SIGN_" + strIndex, fTray + 4.0f, 44.0f, 32.0f);
            }
            // -fLeft - 50 is the picture's x = iWidth - 50, and the top at 40 with size 38 covers
            // rows 88 to 126: the output tray drawn in MachinePicture.
            corners("DUMMY_OUT_", -fLeft - 50.0f, 40.0f, 38.0f);

            // Texture coordinates: one texel across is 1/256 of the width, one row 1/128 of the
            // height.
            const float fTexel = 1.0f / 256.0f;
            const float fRow = 1.0f / 128.0f;
            // Body samples only the left fWidth texels; Lamp takes the white disk, Warning the red
            // sign and Ready the lit button from the cells on the right.
            const std::vector<CQuadSpec> quads = {
                CQuadSpec{"Body", fLeft, 0.0f, fWidth, 128.0f, 0.0f, 0.0f, fWidth * fTexel, 1.0f},
                CQuadSpec{"Lamp", -fLeft - 26.0f, 108.0f, 12.0f, 12.0f, 200 * fTexel, 8 * fRow, 216 * fTexel, 24 * fRow},
                CQuadSpec{"Warning", -20.0f, 40.0f, 40.0f, 40.0f, 224 * fTexel, 0.0f, 1.0f, 32 * fRow},
                CQuadSpec{"Ready", fLeft + 10.0f, 46.0f, 40.0f, 40.0f, 204 * fTexel, 60 * fRow, 244 * fTexel, 100 * fRow}};

            // A colour pose on the Lamp quad; since the lamp's cell is white, this colour is what
            // shows.
            const auto lamp = [](float _fTime, float _fR, float _fG, float _fB) {
                CPose pose{_fTime, "Lamp"};
                pose.m_Color = Base::CColor(_fR, _fG, _fB, 1.0f);
                return pose;
            };
            // A one-second still: body at rest, the given lamp, warning and ready button hidden.
            const auto still = [&](const std::string& _strName, const CPose& _lamp) {
                return CAnimationSpec{
                    _strName, 1.0f, {CPose{0.0f, "Body"}, _lamp, Hidden(0.0f, "Warning"), Hidden(0.0f, "Ready")}, {}};
            };
            // Working: the lamp blinks green and the machine shakes.
            CAnimationSpec produce{"Produce", _machine.m_fCycleLength, {Hidden(0.0f, "Warning"), Hidden(0.0f, "Ready")}, {}};
            // One step per quarter second, the count truncated from the cycle length times 4: a 3
            // second cycle gives 12 steps at 0 to 2.75, each adding a body pose (x -1 or +1) and a
            // lamp pose (bright or dim green).
            for (int iStep = 0; iStep < static_cast<int>(_machine.m_fCycleLength * 4.0f); ++iStep)
            {
                const float fTime = 0.25f * static_cast<float>(iStep);
                CPose shake{fTime, "Body"};
                shake.m_fX = iStep % 2 == 0 ? -1.0f : 1.0f;
                produce.m_vPoses.push_back(shake);
                produce.m_vPoses.push_back(iStep % 2 == 0 ? lamp(fTime, 0.2f, 1.0f, 0.2f) : lamp(fTime, 0.1f, 0.4f, 0.1f));
            }
            // Down: the lamp orange, the warning beating until Marvin
            // repairs it; repaired, it shrinks away.
            CAnimationSpec down{
                "Down", 1.0f, {CPose{0.0f, "Body"}, lamp(0.0f, 1.0f, 0.5f, 0.1f), CPose{0.0f, "Warning"}, Hidden(0.0f, "Ready")}, {}};
            CPose beat{0.5f, "Warning"};
            beat.m_fScale = 1.2f;
            beat.m_fX = -4.0f;
            down.m_vPoses.push_back(beat);
            // Repair starts orange with the warning shown, hides it at 0.9 and bounces the body up
            // 2 at 0 and 0.5.
            CAnimationSpec repair{"Repair", 1.0f, {lamp(0.0f, 1.0f, 0.5f, 0.1f), CPose{0.0f, "Warning"}, Hidden(0.0f, "Ready")}, {}};
            CPose gone = Hidden(0.9f, "Warning");
            repair.m_vPoses.push_back(gone);
            for (int iStep = 0; iStep < 4; ++iStep)
            {
                CPose shake{0.25f * static_cast<float>(iStep), "Body"};
                shake.m_fY = iStep % 2 == 0 ? 2.0f : 0.0f;
                repair.m_vPoses.push_back(shake);
            }
            // The five names here are the ones BeginMachine passes to SetActorArt.
            std::vector<CAnimationSpec> animations = {still("Idle", lamp(0.0f, 0.3f, 0.3f, 0.3f)), produce,
                                                      still("ProductionBlocked", lamp(0.0f, 1.0f, 0.2f, 0.2f)), down,
                                                      repair};
            // A multibot gets three animations only, the names SaveJarBot passes to SetActorArt.
            if (_machine.m_bMultibot)
            {
                // Waiting for the click: the button lit and beating, the
                // lamp green.
                CAnimationSpec ready = still("Idle", lamp(0.0f, 0.2f, 1.0f, 0.2f));
                // still's last pose hides Ready; replacing it shows the button for the whole
                // animation.
                ready.m_vPoses.back() = CPose{0.0f, "Ready"};
                CPose beat{0.25f, "Ready"};
                beat.m_fScale = 1.15f;
                // Each offset is -0.15 times a coordinate of the Ready quad's centre, (fLeft + 30,
                // 46 + 20): a 128-wide bot gets x = 5.1 and y = -9.9.
                beat.m_fX = (fLeft + 30.0f) * -0.15f;
                beat.m_fY = -46.0f * 0.15f + 20.0f * -0.15f;
                ready.m_vPoses.push_back(beat);
                ready.m_vPoses.push_back(CPose{0.5f, "Ready"});
                // Cut to half a second, so the button beats twice a second.
                ready.m_fLength = 0.5f;
                animations = {ready, produce, still("ProductionBlocked", lamp(0.0f, 1.0f, 0.2f, 0.2f))};
            }
            // An incubator gets four animations, named as SaveNursery lists them.
            if (_machine.m_bIncubator)
            {
                CAnimationSpec broken = down;
                broken.m_strName = "Broken";
                // Index 1 is Down's lamp pose; Broken shows it red instead of orange.
                broken.m_vPoses[1] = lamp(0.0f, 1.0f, 0.2f, 0.2f);
                CAnimationSpec breaking = repair;
                breaking.m_strName = "Break";
                // Break is Repair under another name without its third pose.
                breaking.m_vPoses.erase(breaking.m_vPoses.begin() + 2);
                animations = {still("Idle", lamp(0.0f, 0.3f, 0.3f, 0.3f)), produce, breaking, broken};
            }

            // Everything lands in "Data/Entities/<name>/": the png, its material, the skin and
            // "Animations/<animation>.ahsanimation".
            const std::string strFolder = "Data/Entities/" + _machine.m_strName + "/";
            const std::string strTexture = strFolder + _machine.m_strName + ".png";
            const std::string strMaterial = strFolder + _machine.m_strName + ".ahsmaterial";
            // Only the image write is checked; when it fails, nothing else is written and false
            // comes back.
            if (!_writer.WriteImage(strTexture, MachinePicture(_machine)))
                return false;
            _writer.SaveMaterial(strMaterial, strTexture);
            SaveSkin(_writer, strFolder + _machine.m_strName + ".ahsskin", strMaterial, quads, joints);
            for (const CAnimationSpec& animation : animations)
                SaveAnimation(_writer, strFolder + "Animations/" + animation.m_strName + ".ahsanimation", animation);
            return true;
        }

        // Maps each icon to the product data file that machines take or make.
        const char* ProductFileOf(Icon _eIcon)
        {
            switch (_eIcon)
            {
            case Icon::Carrot:
                return SampleObjects::Carrot;
            case Icon::Tomato:
                return SampleObjects::Tomato;
            case Icon::Jar:
                return SampleMachines::Jar;
            case Icon::Sauce:
                return SampleMachines::Sauce;
            case Icon::Milk:
                return SampleMachines::Milk;
            }
            // Reached only for a value outside the enum's five.
            return SampleObjects::Carrot;
        }

        // The machine's art and data. It never needs Marvin to run: what
        // takes products starts as soon as they are all in, what takes none
        // when Marvin starts it. Played sounds: a bell for each product.
        Engine::CTypedResourceHandle<Orx::CFactoryData> BeginMachine(CSampleDataWriter& _writer, const char* _szFile,
                                                                    const CMachineSpec& _machine)
        {
            // Art first; on failure the empty handle tells the caller, which checks IsValidHandle.
            if (!MakeMachineArt(_writer, _machine))
                return {};
            const auto hMachine = _writer.Resource<Orx::CFactoryData>(_szFile);
            // These names must match the animation files MakeMachineArt writes for a plain
            // machine.
            SetActorArt(_writer, *hMachine, _machine.m_strName, {"Idle", "Produce", "ProductionBlocked", "Down", "Repair"});
            hMachine->m_fCycleLength = _machine.m_fCycleLength;
            // Per input, in order: its product, its quantity and a list of three tray pictures
            // "In<i>_1" to "In<i>_3" showing one to three products.
            for (std::size_t i = 0; i < _machine.m_vInputs.size(); ++i)
            {
                const Icon eInput = _machine.m_vInputs[i];
                hMachine->m_InputProducts.push_back(_writer.Resource<Orx::CProductData>(ProductFileOf(eInput)));
                hMachine->m_Quantities.push_back(_machine.m_vQuantities[i]);
                Orx::MaterialList trays;
                for (std::uint32_t uCount = 1; uCount <= 3; ++uCount)
                    trays.push_back(SavePicture(_writer, _machine.m_strName,
                                                "In" + std::to_string(i) + "_" + std::to_string(uCount), Tray(uCount, eInput)));
                hMachine->m_InputMaterials.push_back(trays);
            }
            // Four output pictures, one per product held, to match m_uOutputSize below.
            for (std::uint32_t uCount = 1; uCount <= 4; ++uCount)
                hMachine->m_OutputMaterials.push_back(
                    SavePicture(_writer, _machine.m_strName, "Out" + std::to_string(uCount), Tray(uCount, _machine.m_eOutput)));
            // Signs only for machines with inputs: "SignMissing1" up to the largest quantity, plus
            // "SignOK". The sauce maker's quantities {1, 1} give SignMissing1 alone.
            if (!_machine.m_vInputs.empty())
            {
                const std::uint32_t uMost = *std::max_element(_machine.m_vQuantities.begin(), _machine.m_vQuantities.end());
                for (std::uint32_t uMissing = 1; uMissing <= uMost; ++uMissing)
                    hMachine->m_SignMaterials.push_back(SavePicture(_writer, _machine.m_strName,
                                                                    "SignMissing" + std::to_string(uMissing),
                                                                    Sign(std::to_string(uMissing), CRgba{200, 60, 40, 255})));
                hMachine->m_hMaterialOK = SavePicture(_writer, _machine.m_strName, "SignOK", Sign("OK", CRgba{60, 160, 60, 255}));
            }
            hMachine->m_hOutputProduct = _writer.Resource<Orx::CProductData>(ProductFileOf(_machine.m_eOutput));
            // These are defaults the callers may change before SetReady (the sauce maker turns on
            // breakdowns); this function neither readies nor saves the data, so each caller must
            // do both.
            hMachine->m_uOutputSize = 4;
            hMachine->m_hSound = _writer.Resource<Engine::CSound>(SampleSounds::JuiceReady);
            hMachine->m_bNeedsMarvin = false;
            hMachine->m_bBreakable = false;
            hMachine->m_bCanBeUpgraded = false;
            return hMachine;
        }

        bool SaveProducts(CSampleDataWriter& _writer)
        {
            // Only the three products of this file; Carrot and Tomato are not written here.
            for (const auto& product :
                 {std::pair<Icon, const char*>{Icon::Jar, "Jar"}, {Icon::Sauce, "Sauce"}, {Icon::Milk, "Milk"}})
            {
                CSampleImage picture(32, 32);
                picture.Fill(s_Clear);
                // Each product is its icon at size 26, centred in a 32 pixel patch of 32 by 32
                // world units.
                DrawIcon(picture, 16.0f, 17.0f, 26.0f, product.first);
                if (!SavePatch(_writer, "Data/Entities/Products/", product.second, picture, 32.0f, 32.0f))
                    return false;
                SaveProductData(_writer, ProductFileOf(product.first), product.second);
            }
            return true;
        }

        // The wrench: a grey spanner lying across the square.
        bool SaveWrench(CSampleDataWriter& _writer)
        {
            CSampleImage picture(32, 32);
            picture.Fill(s_Clear);
            const CRgba steel{150, 155, 165, 255};
            // Sixteen 3 by 3 squares stepping one pixel up and right, from (8, 22) to (23, 7),
            // make the handle.
            for (std::int32_t i = 0; i < 16; ++i)
                picture.FillRect(8 + i, 22 - i, 3, 3, steel);
            picture.FillEllipse(24.0f, 8.0f, 6.0f, 6.0f, steel);
            // Cuts a notch into the head's disk with the clear colour, leaving the open jaw.
            picture.FillRect(23, 2, 3, 6, s_Clear);
            picture.FillEllipse(8.0f, 24.0f, 5.0f, 5.0f, steel);
            if (!SavePatch(_writer, "Data/Entities/Tools/", "Wrench", picture, 32.0f, 32.0f))
                return false;
            // The tool's file and its name are the ones the sauce maker's repair tool name refers
            // to.
            SaveToolData(_writer, SampleMachines::Wrench, SampleMachines::WrenchName, Engine::CResourceHandle());
            return true;
        }

        // Works 3 seconds, then waits 4 seconds for the player's click,
        // which makes an empty jar; without the click the jar is lost and
        // it works again. The plain bot leaves the entropy alone; the calm
        // one takes 0.1 off the gauge with each jar (half as it makes it,
        // half for the click).
        bool SaveJarBot(CSampleDataWriter& _writer)
        {
            // No inputs and the multibot flag: the picture gets the grey start button and the skin
            // the three multibot animations.
            CMachineSpec spec{"JarBot", "JAR BOT", CRgba{200, 200, 140, 255}, {}, {}, Icon::Jar, 3.0f};
            spec.m_bMultibot = true;
            // The art and output trays are made once and shared by both bot data files.
            if (!MakeMachineArt(_writer, spec))
                return false;
            Orx::MaterialList trays;
            for (std::uint32_t uCount = 1; uCount <= 4; ++uCount)
                trays.push_back(
                    SavePicture(_writer, spec.m_strName, "Out" + std::to_string(uCount), Tray(uCount, Icon::Jar)));
            // The plain bot leaves the entropy at 0; the calm one produces -0.05 per product.
            for (const auto& bot : {std::pair<const char*, float>{SampleMachines::JarBot, 0.0f},
                                    {SampleMachines::CalmJarBot, -0.05f}})
            {
                const auto hBot = _writer.Resource<Orx::CMultibotData>(bot.first);
                SetActorArt(_writer, *hBot, spec.m_strName, {"Idle", "Produce", "ProductionBlocked"});
                // A minimum of 3 seconds with no bonus time makes every run exactly 3 seconds.
                hBot->m_fMinProductionTime = 3.0f;
                hBot->m_fMaxBonusProductionTime = 0.0f;
                // The player has 4 seconds to click before the product is lost.
                hBot->m_fInteractionTimeLimit = 4.0f;
                hBot->m_fEntropyProduced = bot.second;
                hBot->m_hOutputProduct = _writer.Resource<Orx::CProductData>(SampleMachines::Jar);
                hBot->m_uOutputSize = 4;
                hBot->m_OutputMaterials = trays;
                // Each bot is readied before it is saved, like every data resource here.
                hBot->SetReady();
                _writer.Save(hBot, bot.first);
            }
            return true;
        }

        // A tool of the folder "Data/Entities/Tools", its picture drawn on 32 x 32.
        template <class TDraw>
        bool SaveTool(CSampleDataWriter& _writer, const char* _szFile, const char* _szName, TDraw _draw)
        {
            // _draw receives the cleared 32 by 32 picture and paints the tool on it.
            CSampleImage picture(32, 32);
            picture.Fill(s_Clear);
            _draw(picture);
            if (!SavePatch(_writer, "Data/Entities/Tools/", _szName, picture, 32.0f, 32.0f))
                return false;
            SaveToolData(_writer, _szFile, _szName, Engine::CResourceHandle());
            return true;
        }

        // The goat: a 64 x 64 picture standing on its feet, the sick alert
        // (a green cross in a bubble) above its head, one animation per
        // state and age. Walking bobs, drinking and eating bow the head
        // (their "DoEvent" in the middle takes the portion), a sick goat is
        // tinted green and lies low, a young one is drawn at 60 %.
        bool MakeGoatArt(CSampleDataWriter& _writer)
        {
            // Picture, material and skin all go in "Data/Entities/Goat/".
            const std::string strFolder = "Data/Entities/Goat/";
            CSampleImage picture(64, 64);
            picture.Fill(s_Clear);
            const CRgba coat{240, 238, 228, 255};
            const CRgba dark{90, 80, 70, 255};
            // Four dark legs at x 14, 22, 40 and 48, rows 44 to 62, under a white body; then the
            // head to the right with two horns, an eye, a pink nose and an udder.
            for (const std::int32_t iLeg : {14, 22, 40, 48})
                picture.FillRect(iLeg, 44, 4, 18, dark);
            picture.FillEllipse(32.0f, 38.0f, 22.0f, 12.0f, coat);
            picture.FillEllipse(52.0f, 24.0f, 9.0f, 8.0f, coat);
            picture.FillRect(54, 12, 2, 8, dark);
            picture.FillRect(50, 12, 2, 8, dark);
            picture.FillRect(54, 24, 2, 2, CRgba{20, 20, 30, 255});
            picture.FillEllipse(60.0f, 28.0f, 3.0f, 2.0f, CRgba{230, 170, 170, 255});
            picture.FillEllipse(30.0f, 50.0f, 5.0f, 4.0f, CRgba{245, 190, 190, 255});
            if (!_writer.WriteImage(strFolder + "Goat.png", picture))
                return false;
            _writer.SaveMaterial(strFolder + "Goat.ahsmaterial", strFolder + "Goat.png");
            std::vector<CJointSpec> joints = {{"Pivot", 0.0f, 0.0f}};
            // The alert's joints make a 28 unit square above the 64 unit goat, from y 56 to 84.
            const float aAlert[4][2] = {{-14.0f, 84.0f}, {14.0f, 84.0f}, {-14.0f, 56.0f}, {14.0f, 56.0f}};
            for (int iCorner = 0; iCorner < 4; ++iCorner)
                joints.push_back({"DUMMY_ALERT_" + std::to_string(iCorner), aAlert[iCorner][0], aAlert[iCorner][1]});
            SaveSkin(_writer, strFolder + "Goat.ahsskin", strFolder + "Goat.ahsmaterial",
                     {CQuadSpec{"Body", -32.0f, 0.0f, 64.0f, 64.0f}}, joints);

            // A body pose with scale, height and tint; every goat animation is made only of these.
            const auto body = [](float _fTime, float _fScale, float _fY, const Base::CColor& _colour) {
                CPose pose{_fTime, "Body"};
                pose.m_fScale = _fScale;
                pose.m_fY = _fY;
                pose.m_Color = _colour;
                return pose;
            };
            const Base::CColor white(1.0f, 1.0f, 1.0f, 1.0f);
            const Base::CColor sick(0.6f, 0.85f, 0.5f, 1.0f);
            // Two passes: the adult's names bare, the young's with "Young" inserted, as in "Idle1"
            // and "IdleYoung1", or "Wander" and "WanderYoung".
            for (const bool bYoung : {false, true})
            {
                const float fScale = bYoung ? 0.6f : 1.0f;
                const std::string strAge = bYoung ? "Young" : "";
                std::vector<CAnimationSpec> animations;
                animations.push_back({"Idle" + strAge + "1", 1.0f, {body(0.0f, fScale, 0.0f, white)}, {}});
                animations.push_back({"Idle" + strAge + "2", 1.0f,
                                      {body(0.0f, fScale, 0.0f, white), body(0.5f, fScale, 2.0f, white),
                                       body(0.75f, fScale, 0.0f, white)},
                                      {}});
                // The four walks share one half-second hop of 3 units.
                for (const char* szWalk : {"Wander", "GoToWater", "GoToFood", "GoToMachine"})
                    animations.push_back({szWalk + strAge, 0.5f,
                                          {body(0.0f, fScale, 0.0f, white), body(0.25f, fScale, 3.0f, white)},
                                          {}});
                // The head bows 3 units at 0.3 and is back at 0.8; the "DoEvent" message at 0.5
                // falls while it is down.
                for (const char* szFeed : {"Drink", "Eat"})
                    animations.push_back({szFeed + strAge, 1.0f,
                                          {body(0.0f, fScale, 0.0f, white), body(0.3f, fScale, -3.0f, white),
                                           body(0.8f, fScale, 0.0f, white)},
                                          {CMessageSpec{0.5f, "DoEvent", {}}}});
                animations.push_back({"Harvested" + strAge, 1.0f, {body(0.0f, fScale, 0.0f, white)}, {}});
                // Over one second the goat sinks 4 units and turns the sick tint; Sick holds that
                // pose and GetBetter reverses it.
                animations.push_back({"GetSick" + strAge, 1.0f,
                                      {body(0.0f, fScale, 0.0f, white), body(1.0f, fScale, -4.0f, sick)}, {}});
                animations.push_back({"Sick" + strAge, 1.0f, {body(0.0f, fScale, -4.0f, sick)}, {}});
                animations.push_back({"GetBetter" + strAge, 1.0f,
                                      {body(0.0f, fScale, -4.0f, sick), body(1.0f, fScale, 0.0f, white)}, {}});
                // GrowUp scales from 0.6 to 1.0 whatever fScale is, so both passes write the same
                // poses under two names.
                animations.push_back({"GrowUp" + strAge, 1.0f,
                                      {body(0.0f, 0.6f, 0.0f, white), body(1.0f, 1.0f, 0.0f, white)}, {}});
                for (const CAnimationSpec& animation : animations)
                    SaveAnimation(_writer, strFolder + "Animations/" + animation.m_strName + ".ahsanimation", animation);
            }

            // The sick alert: a red ring, a white disk and a green cross whose two 6 by 18 bars
            // cross at the centre.
            CSampleImage alert(32, 32);
            alert.Fill(s_Clear);
            alert.FillEllipse(16.0f, 16.0f, 15.0f, 15.0f, CRgba{200, 40, 40, 255});
            alert.FillEllipse(16.0f, 16.0f, 12.5f, 12.5f, CRgba{255, 255, 255, 255});
            alert.FillRect(13, 7, 6, 18, CRgba{60, 170, 70, 255});
            alert.FillRect(7, 13, 18, 6, CRgba{60, 170, 70, 255});
            if (!_writer.WriteImage(strFolder + "SickAlert.png", alert))
                return false;
            _writer.SaveMaterial(strFolder + "SickAlert.ahsmaterial", strFolder + "SickAlert.png");
            return true;
        }

        // Thirsty 10 seconds after drinking and sick 10 seconds later with
        // no water; hungry 15 seconds after eating, sick 15 seconds later. A
        // thirsty or hungry goat waits at its trough and gives nothing; a
        // healthy one gives a milk every 6 seconds at the milker. The
        // medicine cures a sick one.
        bool SaveGoat(CSampleDataWriter& _writer)
        {
            if (!MakeGoatArt(_writer))
                return false;
            const auto hGoat = _writer.Resource<Orx::CAnimalData>(SampleMachines::Goat);
            std::vector<std::string> vStates;
            // Builds the same 13 names per age that MakeGoatArt writes as animation files, 26 in
            // all; the two lists must stay in step.
            for (const std::string strAge : {"", "Young"})
            {
                vStates.push_back("Idle" + strAge + "1");
                vStates.push_back("Idle" + strAge + "2");
                for (const char* szState : {"Wander", "GoToWater", "GoToFood", "GoToMachine", "Drink", "Eat", "Harvested",
                                            "GetSick", "Sick", "GetBetter", "GrowUp"})
                    vStates.push_back(szState + strAge);
            }
            SetActorArt(_writer, *hGoat, "Goat", vStates);
            hGoat->m_fProductionTime = 6.0f;
            hGoat->m_fHungerRate = 1.0f / 30.0f;
            hGoat->m_fThirstRate = 1.0f / 20.0f;
            // The young goat takes the adult's hunger and thirst rates; only its walk speed
            // differs.
            hGoat->m_fYoungHungerRate = hGoat->m_fHungerRate;
            hGoat->m_fYoungThirstRate = hGoat->m_fThirstRate;
            hGoat->m_fWalkSpeed = 60.0f;
            hGoat->m_fYoungWalkSpeed = 45.0f;
            hGoat->m_fGrowthTime = 10.0f;
            // The goat is cured by the tool of this name, the one SaveAnimalFarm gives the
            // medicine.
            hGoat->m_strCurringToolName = SampleMachines::MedicineName;
            // The alert material MakeGoatArt wrote, which must run first for this file to exist.
            hGoat->m_hSickMaterial = _writer.Resource<Engine::CMaterial>("Data/Entities/Goat/SickAlert.ahsmaterial");
            hGoat->SetReady();
            _writer.Save(hGoat, SampleMachines::Goat);
            return true;
        }

        // A trough of two portions, 96 by 40: the wooden box, the
        // portions over its inside, an alert bubble above it when empty;
        // the goat drinks or eats standing below its middle.
        template <class TData>
        bool SaveTrough(CSampleDataWriter& _writer, const Engine::CTypedResourceHandle<TData>& _hTrough,
                        const char* _szFile, const std::string& _strName, const CRgba& _content,
                        const MaterialHandle& _hAlert)
        {
            const std::string strFolder = "Data/Entities/Troughs/";
            // The box's 64 by 32 picture is stretched over a 96 by 40 patch.
            CSampleImage box(64, 32);
            box.Fill(s_Clear);
            box.FillRect(0, 4, 64, 28, CRgba{110, 75, 40, 255});
            box.FillRect(4, 8, 56, 18, CRgba{60, 40, 25, 255});
            if (!SavePatch(_writer, strFolder, _strName, box, 96.0f, 40.0f))
                return false;
            Orx::MaterialList portions;
            // One picture per portion, bottom-aligned in 64 by 16: one portion is 6 rows high, two
            // are 12; they are saved as "<name>1" and "<name>2" under "Data/Entities/Troughs/".
            for (std::uint32_t uCount = 1; uCount <= 2; ++uCount)
            {
                CSampleImage fill(64, 16);
                fill.Fill(s_Clear);
                const std::int32_t iHeight = 6 * static_cast<std::int32_t>(uCount);
                fill.FillRect(0, 16 - iHeight, 64, iHeight, _content);
                portions.push_back(SavePicture(_writer, "Troughs", _strName + std::to_string(uCount), fill));
            }
            // A capacity of 2 matches the two portion pictures.
            _hTrough->m_uCapacity = 2;
            _hTrough->m_hPatch = _writer.Resource<Engine::CPatchData>(strFolder + _strName + ".ahspatch");
            _hTrough->m_ContentArea = Maths::CRect<float>(6.0f, 10.0f, 90.0f, 32.0f);
            // The alert area has negative y, so the bubble shows above the box.
            _hTrough->m_AlertArea = Maths::CRect<float>(32.0f, -36.0f, 64.0f, -4.0f);
            _hTrough->m_hAlertMaterial = _hAlert;
            _hTrough->m_QuantityMaterials = portions;
            // x 48 is the middle of the 96 wide box, and y 56 lies below its 40 unit height, where
            // the goat stands.
            _hTrough->m_vGrabbingPosition = Maths::C2DVector<float>(48.0f, 56.0f);
            _hTrough->SetReady();
            _writer.Save(_hTrough, _szFile);
            return true;
        }

        bool SaveAnimalFarm(CSampleDataWriter& _writer)
        {
            // The goat comes first: its data, art and sick alert material.
            if (!SaveGoat(_writer))
                return false;
            const auto hWater = _writer.Resource<Orx::CWaterTroughData>(SampleMachines::WaterTrough);
            // Water is refilled with the watering can, named by its tool name; food with a carrot
            // product.
            hWater->m_strRefillToolName = SampleObjects::WateringCanName;
            const auto hFood = _writer.Resource<Orx::CFoodTroughData>(SampleMachines::FoodTrough);
            hFood->m_hRefillingProduct = _writer.Resource<Orx::CProductData>(SampleObjects::Carrot);
            // Empty, the water trough shows the crops' thirst alert, the food
            // trough a carrot in the same bubble.
            CSampleImage hunger(32, 32);
            hunger.Fill(s_Clear);
            hunger.FillEllipse(16.0f, 16.0f, 15.0f, 15.0f, CRgba{200, 40, 40, 255});
            hunger.FillEllipse(16.0f, 16.0f, 12.5f, 12.5f, CRgba{255, 255, 255, 255});
            DrawIcon(hunger, 16.0f, 16.0f, 18.0f, Icon::Carrot);
            const MaterialHandle hHunger = SavePicture(_writer, "Troughs", "FoodTroughAlert", hunger);
            // The water trough uses the carrot's thirst alert material by file name; only the food
            // trough's alert is drawn here, and a failed save of it stops the farm.
            if (!hHunger.IsValidHandle() ||
                !SaveTrough(_writer, hWater, SampleMachines::WaterTrough, "WaterTrough", CRgba{60, 130, 230, 255},
                            _writer.Resource<Engine::CMaterial>("Data/Entities/Carrot/ThirstAlert.ahsmaterial")) ||
                !SaveTrough(_writer, hFood, SampleMachines::FoodTrough, "FoodTrough", CRgba{240, 130, 30, 255}, hHunger))
                return false;
            // Where the goats wander: 300 by 260.
            const auto hArea = _writer.Resource<Game::CGameZoneData>(SampleMachines::GoatArea);
            // A zone of 300 by 260 in which the goats wander.
            hArea->m_Size = Maths::C2DSize<float>(300.0f, 260.0f);
            hArea->SetReady();
            _writer.Save(hArea, SampleMachines::GoatArea);
            // The medicine: a brown bottle with a white cross.
            if (!SaveTool(_writer, SampleMachines::Medicine, SampleMachines::MedicineName, [](CSampleImage& _picture) {
                    _picture.FillRect(10, 10, 12, 20, CRgba{130, 70, 40, 255});
                    _picture.FillRect(13, 4, 6, 6, CRgba{230, 230, 230, 255});
                    _picture.FillRect(14, 14, 4, 12, CRgba{255, 255, 255, 255});
                    _picture.FillRect(10, 18, 12, 4, CRgba{255, 255, 255, 255});
                }))
                return false;
            // The milker: the goat's visit fills its input; a milk in 3
            // seconds.
            const auto hMilker = BeginMachine(_writer, SampleMachines::Milker,
                                              CMachineSpec{"Milker", "MILKER", CRgba{180, 210, 190, 255}, {Icon::Milk},
                                                           {1}, Icon::Milk, 3.0f});
            if (!hMilker.IsValidHandle())
                return false;
            hMilker->SetReady();
            _writer.Save(hMilker, SampleMachines::Milker);
            return true;
        }

        // The nursery: a bottle of milk raises a kid in 5 seconds, twice;
        // then it is worn out for good.
        bool SaveNursery(CSampleDataWriter& _writer)
        {
            // No inputs and the incubator flag: no start button, and the four incubator
            // animations.
            CMachineSpec spec{"Nursery", "NURSERY", CRgba{230, 200, 220, 255}, {}, {}, Icon::Milk, 5.0f};
            spec.m_bIncubator = true;
            if (!MakeMachineArt(_writer, spec))
                return false;
            const auto hNursery = _writer.Resource<Orx::CIncubatorData>(SampleMachines::Nursery);
            SetActorArt(_writer, *hNursery, spec.m_strName, {"Idle", "Produce", "Break", "Broken"});
            // Each cycle takes a Milk product and gives a Goat, 5 seconds per cycle; after 2
            // cycles it breaks.
            hNursery->m_hAnimalOutput = _writer.Resource<Orx::CAnimalData>(SampleMachines::Goat);
            hNursery->m_hProductInput = _writer.Resource<Orx::CProductData>(SampleMachines::Milk);
            hNursery->m_fProductionTime = 5.0f;
            hNursery->m_uCycleCount = 2;
            hNursery->SetReady();
            _writer.Save(hNursery, SampleMachines::Nursery);
            return true;
        }

        bool MakeAll(CSampleDataWriter& _writer)
        {
            // Products and wrench come first; both are written before any machine that names them.
            if (!SaveProducts(_writer) || !SaveWrench(_writer))
                return false;

            // An empty jar in 2 seconds each time Marvin starts it.
            const auto hJarMaker = BeginMachine(
                _writer, SampleMachines::JarMaker,
                CMachineSpec{"JarMaker", "JARS", CRgba{150, 190, 210, 255}, {}, {}, Icon::Jar, 2.0f});
            if (!hJarMaker.IsValidHandle())
                return false;
            hJarMaker->SetReady();
            _writer.Save(hJarMaker, SampleMachines::JarMaker);

            // A tomato and a jar make a jar of sauce in 4 seconds. Its first
            // cycle runs through; the second breaks down, and so on every second
            // cycle after each repair.
            const auto hSauceMaker = BeginMachine(_writer, SampleMachines::SauceMaker,
                                                  CMachineSpec{"SauceMaker", "SAUCE", CRgba{215, 170, 150, 255},
                                                               {Icon::Tomato, Icon::Jar}, {1, 1}, Icon::Sauce, 4.0f});
            if (!hSauceMaker.IsValidHandle())
                return false;
            hSauceMaker->m_bBreakable = true;
            // At least one cycle with no bonus: the count before a breakdown is fixed at 1.
            hSauceMaker->m_uMinCycleCount = 1;
            hSauceMaker->m_uMaxBonusCycleCount = 0;
            // Repaired with the wrench, named by the name SaveWrench gives it.
            hSauceMaker->m_strRepairToolName = SampleMachines::WrenchName;
            hSauceMaker->SetReady();
            _writer.Save(hSauceMaker, SampleMachines::SauceMaker);
            // The rest run in order and stop at the first one that fails.
            return SaveJarBot(_writer) && SaveAnimalFarm(_writer) && SaveNursery(_writer);
        }
    }

    // The only function here outside MachineParts; all the work is in MakeAll.
    bool MakeMachines(CSampleDataWriter& _writer)
    {
        return MachineParts::MakeAll(_writer);
    }
}
