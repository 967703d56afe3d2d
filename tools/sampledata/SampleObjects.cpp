/*
 * Writes the sample data for Marvin, the gameplay zone, the carrot, juice and tomato products, the
 * carrot and tomato seeds, the plot, four tools, a stock pad, Tobrin and the juicer. Each piece
 * follows the same path: ask the writer for a typed handle at its data path, fill its fields, then
 * pass it to Finish, which marks it ready and saves it there. Pictures for markers, signs and
 * trays are drawn into a CSampleImage, written as PNG and wrapped in a material before the data
 * that refers to that material is filled in. Resources refer to each other by handles obtained
 * from their paths, so a seed names its product and a seed bag names its seed. MakeObjects runs
 * every step in a fixed order and returns false only when Marvin's markers or the juicer's
 * pictures fail to write.
 */
#include "tools/sampledata/SampleObjects.h"

#include "engine/animation/Animation.h"
#include "engine/animation/PatchData.h"
#include "engine/animation/SkinData.h"
#include "engine/render/Material.h"
#include "engine/sound/Sound.h"
#include "game/GameZone.h"
#include "maths/Rect.h"
#include "maths/Size2D.h"
#include "tools/sampledata/SampleDataWriter.h"
#include "tools/sampledata/SampleFont.h"
#include "tools/sampledata/SampleImage.h"
#include "tools/sampledata/SampleSounds.h"
#include "veve/actors/FactoryData.h"
#include "veve/actors/MarvinData.h"
#include "veve/actors/MarvinToolData.h"
#include "veve/actors/ProductData.h"
#include "veve/actors/SeedData.h"
#include "veve/actors/StockPadData.h"
#include "veve/actors/TobrinData.h"
#include "veve/actors/VeveLandData.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace Tools
{
    namespace
    {
        using MaterialHandle = Engine::CTypedResourceHandle<Engine::CMaterial>;

        // Every resource built in this file ends with this call, after all of its fields are set,
        // so the saved file holds the final values.
        template <class T>
        void Finish(CSampleDataWriter& _writer, const Engine::CTypedResourceHandle<T>& _hData, const char* _szFile)
        {
            _hData->SetReady();
            _writer.Save(_hData, _szFile);
        }

        Engine::CTypedResourceHandle<Engine::CPatchData> Patch(CSampleDataWriter& _writer, const std::string& _strBase)
        {
            // Only a handle is requested here and nothing is saved; for example,
            // "Data/Entities/Plot/Plot" becomes "Data/Entities/Plot/Plot.ahspatch".
            return _writer.Resource<Engine::CPatchData>(_strBase + ".ahspatch");
        }

        // A round marker of an order, on a clear square.
        bool SaveMarker(CSampleDataWriter& _writer, const std::string& _strName, const CRgba& _colour)
        {
            CSampleImage picture(16, 16);
            picture.Fill(CRgba{0, 0, 0, 0});
            // A dark, half-transparent disc of radius 7 with the coloured disc of radius 5 drawn
            // over it leaves a 2-pixel dark rim around the colour.
            picture.FillEllipse(8.0f, 8.0f, 7.0f, 7.0f, CRgba{40, 40, 40, 200});
            picture.FillEllipse(8.0f, 8.0f, 5.0f, 5.0f, _colour);
            const std::string strBase = "Data/Entities/Marvin/" + _strName;
            // When the PNG fails to write, no material is saved, and the false result travels
            // through SaveMarvin up to MakeObjects.
            if (!_writer.WriteImage(strBase + ".png", picture))
                return false;
            _writer.SaveMaterial(strBase + ".ahsmaterial", strBase + ".png");
            return true;
        }

        bool SaveMarvin(CSampleDataWriter& _writer)
        {
            // Both markers are written before Marvin's data, because the tick materials below are
            // taken from those same paths.
            if (!SaveMarker(_writer, "Tick", CRgba{250, 210, 60, 255}) ||
                !SaveMarker(_writer, "InactiveTick", CRgba{230, 230, 230, 255}))
                return false;
            const auto hMarvin = _writer.Resource<Orx::CMarvinData>(SampleObjects::Marvin);
            // Idle and Move plus the fourteen action names make sixteen states, each mapped by
            // SetActorArt to an animation file of the same name.
            std::vector<std::string> vStates = {"Idle", "Move"};
            for (const char* szAction : {"Fix", "Spray", "Operate", "Activate", "Drop", "Harvest", "HarvestRotten",
                                         "Dig", "Seed", "Water", "Shake", "Grab", "PickUp", "Cure"})
                vStates.push_back(szAction);
            SetActorArt(_writer, *hMarvin, "Marvin", vStates);
            // Across the field in about five seconds.
            hMarvin->m_fSpeed = 200.0f;
            hMarvin->m_uCargoSize = 4;
            // These paths must match the base names "Tick" and "InactiveTick" given to SaveMarker
            // above.
            hMarvin->m_hTickMaterial = _writer.Resource<Engine::CMaterial>("Data/Entities/Marvin/Tick.ahsmaterial");
            hMarvin->m_hInactiveTickMaterial =
                _writer.Resource<Engine::CMaterial>("Data/Entities/Marvin/InactiveTick.ahsmaterial");
            Finish(_writer, hMarvin, SampleObjects::Marvin);
            return true;
        }

        void SaveZone(CSampleDataWriter& _writer)
        {
            const auto hZone = _writer.Resource<Game::CGameZoneData>(SampleObjects::GameplayZone);
            // The zone takes its size from the same field width and height constants in
            // SampleObjects.
            hZone->m_Size = Maths::C2DSize<float>(SampleObjects::FieldWidth, SampleObjects::FieldHeight);
            Finish(_writer, hZone, SampleObjects::GameplayZone);
        }


        // The crop's stages and the harvest it yields: one growth stage
        // every _fStage seconds, drinking 1 a second, harvested once; it
        // never rots and is never infested.
        Engine::CTypedResourceHandle<Orx::CSeedData> BeginSeed(CSampleDataWriter& _writer, const char* _szFile,
                                                               const char* _szActor, const char* _szProduct,
                                                               float _fStage)
        {
            // The seed is returned without being saved, so callers can change fields first; every
            // caller must pass the handle to Finish itself.
            const auto hSeed = _writer.Resource<Orx::CSeedData>(_szFile);
            std::vector<std::string> vStates;
            // Stages 0 to 5 each get an Idle and an Eaten state, and stages 1 to 5 also get a
            // Transition state, which makes 6 + 6 + 5 = 17 animations per seed.
            for (int iStage = 0; iStage <= 5; ++iStage)
            {
                const std::string strStage = std::to_string(iStage);
                vStates.push_back("Idle" + strStage);
                vStates.push_back("Eaten" + strStage);
                if (iStage > 0)
                    vStates.push_back("Transition" + strStage);
            }
            SetActorArt(_writer, *hSeed, _szActor, vStates);
            hSeed->m_hProductGrown = _writer.Resource<Orx::CProductData>(_szProduct);
            // Both the grow time and the water needed are set to _fStage with zero bonus; for
            // example, the carrot's 5.0 gives 5 for each.
            hSeed->m_fMinGrowTime = _fStage;
            hSeed->m_fBonusGrowTime = 0.0f;
            hSeed->m_fMinWaterNeeded = _fStage;
            hSeed->m_fBonusWaterNeeded = 0.0f;
            hSeed->m_iMinCycles = 0;
            hSeed->m_uBonusCycles = 0;
            // The -1 here and the false rot flag below are the defaults that SaveTomatoSeed
            // overwrites after this call returns.
            hSeed->m_fMinTimeBeforeInfestation = -1.0f;
            hSeed->m_fBonusTimeBeforeInfestation = 0.0f;
            hSeed->m_bCanRot = false;
            // Both seeds, the tomato included, use the thirst alert material from the Carrot
            // folder.
            hSeed->m_hThirstAlertMaterial =
                _writer.Resource<Engine::CMaterial>("Data/Entities/Carrot/ThirstAlert.ahsmaterial");
            return hSeed;
        }

        // Ripe 15 seconds after sowing.
        void SaveCarrotSeed(CSampleDataWriter& _writer)
        {
            // The carrot uses 5 seconds per stage and keeps all of BeginSeed's defaults.
            Finish(_writer, BeginSeed(_writer, SampleObjects::CarrotSeed, "Carrot", SampleObjects::Carrot, 5.0f),
                   SampleObjects::CarrotSeed);
        }

        // Ripe 9 seconds after sowing, rotten 20 seconds after that. Bugs
        // come 6 seconds after sowing and again 6 seconds after each spray,
        // and eat a crop left with them for 25 seconds: a tomato sprayed
        // once, as it ripens, is picked before they come back.
        void SaveTomatoSeed(CSampleDataWriter& _writer)
        {
            // The tomato uses 3 seconds per stage; the lines below replace the rot and infestation
            // defaults that BeginSeed set.
            const auto hSeed = BeginSeed(_writer, SampleObjects::TomatoSeed, "Tomato", SampleObjects::Tomato, 3.0f);
            hSeed->m_bCanRot = true;
            hSeed->m_fTimeToRot = 20.0f;
            // With a risk of 1.0 and a bonus of 0, the infestation time is fixed at the 6-second
            // minimum.
            hSeed->m_fInfestationRisk = 1.0f;
            hSeed->m_fMinTimeBeforeInfestation = 6.0f;
            hSeed->m_fBonusTimeBeforeInfestation = 0.0f;
            hSeed->m_fInfestationTime = 25.0f;
            // The infested alert also comes from the Carrot folder, the same as the thirst alert.
            hSeed->m_hInfestedAlertMaterial =
                _writer.Resource<Engine::CMaterial>("Data/Entities/Carrot/InfestedAlert.ahsmaterial");
            Finish(_writer, hSeed, SampleObjects::TomatoSeed);
        }

        // Holds one product of any kind: Marvin leaves the first product he
        // carries on an empty pad and takes it back from a full one.
        void SaveStockPad(CSampleDataWriter& _writer)
        {
            const auto hPad = _writer.Resource<Orx::CStockPadData>(SampleObjects::StockPad);
            hPad->m_hPatch = Patch(_writer, "Data/Entities/StockPad/StockPad");
            // The pad works in both directions with a capacity of one, which matches the drop-off
            // and take-back described above.
            hPad->m_eWays = Orx::StockPadWays::InOut;
            hPad->m_uSize = 1;
            Finish(_writer, hPad, SampleObjects::StockPad);
        }

        // A full plot holds 14: a crop left dry runs out in its third stage,
        // one watering after its first second carries it to ripeness.
        void SavePlot(CSampleDataWriter& _writer)
        {
            const auto hPlot = _writer.Resource<Orx::CVeveLandData>(SampleObjects::Plot);
            hPlot->m_hPatch = Patch(_writer, "Data/Entities/Plot/Plot");
            hPlot->m_fWaterAmount = 14.0f;
            // The plot finds its tools by name; these constants are the same names that
            // MakeObjects passes to SaveToolData, so a tool and the plot agree on them.
            hPlot->m_strWateringToolName = SampleObjects::WateringCanName;
            hPlot->m_strSprayToolName = SampleObjects::SprayName;
            // The whole picture (128 by 64) around its centre.
            hPlot->m_InteractiveArea = Maths::CRect<float>(-64.0f, -32.0f, 64.0f, 32.0f);
            Finish(_writer, hPlot, SampleObjects::Plot);
        }


        void SaveTobrin(CSampleDataWriter& _writer)
        {
            const auto hTobrin = _writer.Resource<Orx::CTobrinData>(SampleObjects::Tobrin);
            // Tobrin has three states, so three animation files under
            // "Data/Entities/Tobrin/Animations/".
            SetActorArt(_writer, *hTobrin, "Tobrin", {"Idle", "ReceiveProduct", "DestroyProduct"});
            Finish(_writer, hTobrin, SampleObjects::Tobrin);
        }

        // A picture of the juicer's, with its material: "Data/Entities/Juicer/<name>".
        MaterialHandle SaveJuicerPicture(CSampleDataWriter& _writer, const std::string& _strName,
                                         const CSampleImage& _picture)
        {
            const std::string strBase = "Data/Entities/Juicer/" + _strName;
            // A failed write returns an empty handle instead of false; SaveJuicer checks
            // IsValidHandle before using the result.
            if (!_writer.WriteImage(strBase + ".png", _picture))
                return MaterialHandle();
            _writer.SaveMaterial(strBase + ".ahsmaterial", strBase + ".png");
            return _writer.Resource<Engine::CMaterial>(strBase + ".ahsmaterial");
        }

        // A sign of the juicer: a round plate with the text on it and, for
        // the missing carrots, a small carrot beside the number.
        MaterialHandle SaveSign(CSampleDataWriter& _writer, const std::string& _strName, const std::string& _strText,
                                const CRgba& _plate, bool _bCarrot)
        {
            CSampleImage picture(32, 32);
            picture.Fill(CRgba{0, 0, 0, 0});
            // A white disc of radius 15.5 under the plate of radius 14 leaves a white rim of 1.5
            // pixels.
            picture.FillEllipse(16.0f, 16.0f, 15.5f, 15.5f, CRgba{255, 255, 255, 255});
            picture.FillEllipse(16.0f, 16.0f, 14.0f, 14.0f, _plate);
            const CSampleFont font;
            const std::int32_t iScale = _bCarrot ? 2 : 1;
            // Carrot signs draw the number at double scale from x = 5 to leave room for the carrot
            // on the right; other text is drawn at scale 1 and centred as (32 - width) / 2.
            const std::int32_t iLeft = _bCarrot ? 5 : (32 - font.GetWidth(_strText, 1)) / 2;
            // The text is centred vertically as (32 - CellHeight * scale) / 2 and then moved down
            // by one pixel.
            font.Draw(picture, iLeft, (32 - CSampleFont::CellHeight * iScale) / 2 + 1, _strText,
                      CRgba{255, 255, 255, 255}, iScale);
            if (_bCarrot)
            {
                // The orange body, 3 by 7 around (22, 18), spans y 11 to 25, and the green top is
                // drawn at (22, 9) above it.
                picture.FillEllipse(22.0f, 18.0f, 3.0f, 7.0f, CRgba{245, 140, 40, 255});
                picture.FillEllipse(22.0f, 9.0f, 2.5f, 3.0f, CRgba{80, 200, 80, 255});
            }
            return SaveJuicerPicture(_writer, _strName, picture);
        }

        // A tray of _uCount things side by side, each drawn by _draw at its
        // centre column, upright and whole within the 32 x 32 picture.
        template <class TDraw>
        CSampleImage Tray(std::uint32_t _uCount, TDraw _draw)
        {
            CSampleImage picture(32, 32);
            picture.Fill(CRgba{0, 0, 0, 0});
            // The 28 pixels between 2-pixel margins are split into _uCount slots, and each item is
            // centred in its slot; for four items the step is 7 and the centres are 5.5, 12.5,
            // 19.5 and 26.5. The callers here pass counts from 1 to 4.
            const float fStep = 28.0f / static_cast<float>(_uCount);
            for (std::uint32_t i = 0; i < _uCount; ++i)
                _draw(picture, 2.0f + fStep * (static_cast<float>(i) + 0.5f), fStep);
            return picture;
        }

        // Two carrots make one juice in 4 seconds, as soon as both are in:
        // Marvin only brings the carrots and takes the juice. It never
        // breaks. The input tray shows the carrots in it, the sign how many
        // are still missing, the output tray the juices ready, and a bell
        // rings for each.
        bool SaveJuicer(CSampleDataWriter& _writer)
        {
            const CRgba red{200, 60, 40, 255};
            const MaterialHandle hMissing1 = SaveSign(_writer, "SignMissing1", "1", red, true);
            const MaterialHandle hMissing2 = SaveSign(_writer, "SignMissing2", "2", red, true);
            const MaterialHandle hOK = SaveSign(_writer, "SignOK", "OK", CRgba{60, 160, 60, 255}, false);
            Orx::MaterialList carrots;
            Orx::MaterialList juices;
            for (std::uint32_t uCount = 1; uCount <= 4; ++uCount)
            {
                const CSampleImage carrotTray = Tray(uCount, [](CSampleImage& _picture, float _fX, float _fWidth) {
                    // The radius is capped at 5 and at 0.4 of the slot, so for four carrots it is
                    // 2.8 and neighbours stay apart.
                    const float fRadius = std::min(5.0f, _fWidth * 0.4f);
                    _picture.FillEllipse(_fX, 19.0f, fRadius, 10.0f, CRgba{240, 130, 30, 255});
                    _picture.FillEllipse(_fX, 6.0f, fRadius * 0.8f, 4.0f, CRgba{60, 170, 60, 255});
                });
                const CSampleImage juiceTray = Tray(uCount, [](CSampleImage& _picture, float _fX, float _fWidth) {
                    // The half width is truncated to an integer: a single juice gets min(6, 11.2)
                    // = 6, while four juices get 2.8, which truncates to 2.
                    const std::int32_t iHalf = static_cast<std::int32_t>(std::min(6.0f, _fWidth * 0.4f));
                    const std::int32_t iX = static_cast<std::int32_t>(_fX);
                    // Each juice is a body from y 10 to 30, a light band over its top three rows,
                    // and a narrower cap from y 3 to 10.
                    _picture.FillRect(iX - iHalf, 10, 2 * iHalf, 20, CRgba{245, 150, 30, 255});
                    _picture.FillRect(iX - iHalf, 10, 2 * iHalf, 3, CRgba{255, 200, 120, 255});
                    _picture.FillRect(iX - iHalf / 2, 3, iHalf, 7, CRgba{230, 230, 230, 255});
                });
                const std::string strCount = std::to_string(uCount);
                // This produces Carrots1 to Carrots4 and Juices1 to Juices4, in count order, at
                // index count - 1.
                carrots.push_back(SaveJuicerPicture(_writer, "Carrots" + strCount, carrotTray));
                juices.push_back(SaveJuicerPicture(_writer, "Juices" + strCount, juiceTray));
            }
            // The juicer is not built if a sign or the fourth carrot or juice tray came back
            // without a valid handle.
            if (!hMissing1.IsValidHandle() || !hMissing2.IsValidHandle() || !hOK.IsValidHandle() ||
                !carrots.back().IsValidHandle() || !juices.back().IsValidHandle())
                return false;

            const auto hJuicer = _writer.Resource<Orx::CFactoryData>(SampleObjects::Juicer);
            SetActorArt(_writer, *hJuicer, "Juicer", {"Idle", "Produce", "ProductionBlocked", "Down", "Repair"});
            hJuicer->m_fCycleLength = 4.0f;
            // There is one input product, the carrot, with a quantity of 2 at the same index in
            // m_Quantities.
            hJuicer->m_InputProducts = {_writer.Resource<Orx::CProductData>(SampleObjects::Carrot)};
            hJuicer->m_Quantities = {2};
            // The input tray list takes only the first three pictures (one, two and three
            // carrots), while the output below uses all four juice trays.
            hJuicer->m_InputMaterials = {Orx::MaterialList(carrots.begin(), carrots.begin() + 3)};
            hJuicer->m_hOutputProduct = _writer.Resource<Orx::CProductData>(SampleObjects::Juice);
            // An output size of 4 matches the four juice tray pictures assigned on the next line.
            hJuicer->m_uOutputSize = 4;
            hJuicer->m_OutputMaterials = juices;
            // The signs are listed in order, one missing and then two missing; the OK sign is kept
            // in a separate field.
            hJuicer->m_SignMaterials = {hMissing1, hMissing2};
            hJuicer->m_hMaterialOK = hOK;
            hJuicer->m_hSound = _writer.Resource<Engine::CSound>(SampleSounds::JuiceReady);
            hJuicer->m_bNeedsMarvin = false;
            hJuicer->m_bBreakable = false;
            hJuicer->m_bCanBeUpgraded = false;
            Finish(_writer, hJuicer, SampleObjects::Juicer);
            return true;
        }
    }

    // The actor's skin and the named state animations the art made for
    // it under "Data/Entities/<actor>/".
    void SetActorArt(CSampleDataWriter& _writer, Game::CGameActorData& _data, const std::string& _strActor,
                     const std::vector<std::string>& _vStates)
    {
        // For example, actor "Marvin" and state "Move" give the skin
        // "Data/Entities/Marvin/Marvin.ahsskin" and the animation
        // "Data/Entities/Marvin/Animations/Move.ahsanimation".
        const std::string strFolder = "Data/Entities/" + _strActor + "/";
        _data.m_hSkin = _writer.Resource<Engine::CSkinData>(strFolder + _strActor + ".ahsskin");
        for (const std::string& strState : _vStates)
            _data.SetAnimation(strState.c_str(), _writer.Resource<Engine::CAnimation>(
                                                     strFolder + "Animations/" + strState + ".ahsanimation"));
    }

    void SaveProductData(CSampleDataWriter& _writer, const char* _szFile, const char* _szName)
    {
        const auto hProduct = _writer.Resource<Orx::CProductData>(_szFile);
        hProduct->m_strName = _szName;
        // The patch path comes from the display name: for example, "Carrot" gives
        // "Data/Entities/Products/Carrot.ahspatch", while the data is saved at _szFile.
        hProduct->m_hPatch = Patch(_writer, std::string("Data/Entities/Products/") + _szName);
        Finish(_writer, hProduct, _szFile);
    }

    // Marvin plays his own idle, walk and pick-up animations with a tool.
    void SaveToolData(CSampleDataWriter& _writer, const char* _szFile, const char* _szName,
                  const Engine::CResourceHandle& _hResource)
    {
        const auto hTool = _writer.Resource<Orx::CMarvinToolData>(_szFile);
        hTool->m_strName = _szName;
        // Each tool is given one use; the resource is a seed's handle for the seed bags and an
        // empty handle for the watering can and the spray.
        hTool->m_uUsesCount = 1;
        hTool->m_hResource = _hResource;
        hTool->m_hPatch = Patch(_writer, std::string("Data/Entities/Tools/") + _szName);
        // These animation names must be among the states SaveMarvin gives Marvin, and "Idle",
        // "Move" and "PickUp" all are.
        hTool->m_strMarvinIdleAnim = "Idle";
        hTool->m_strMarvinMoveAnim = "Move";
        hTool->m_strMarvinPickUpAnim = "PickUp";
        Finish(_writer, hTool, _szFile);
    }

    bool MakeObjects(CSampleDataWriter& _writer)
    {
        // Marvin goes first, so a failed marker write stops the run before anything else is saved;
        // of the later steps, only SaveJuicer reports failure.
        if (!SaveMarvin(_writer))
            return false;
        SaveZone(_writer);
        SaveProductData(_writer, SampleObjects::Carrot, "Carrot");
        SaveProductData(_writer, SampleObjects::Juice, "Juice");
        SaveProductData(_writer, SampleObjects::Tomato, "Tomato");
        SaveCarrotSeed(_writer);
        SaveTomatoSeed(_writer);
        SavePlot(_writer);
        SaveToolData(_writer, SampleObjects::WateringCan, SampleObjects::WateringCanName, Engine::CResourceHandle());
        // Each seed bag holds a handle to a seed path that was saved just above, and the watering
        // can and spray hold none.
        SaveToolData(_writer, SampleObjects::SeedBag, SampleObjects::SeedBagName,
                 _writer.Resource<Orx::CSeedData>(SampleObjects::CarrotSeed));
        SaveToolData(_writer, SampleObjects::TomatoSeeds, SampleObjects::TomatoSeedsName,
                 _writer.Resource<Orx::CSeedData>(SampleObjects::TomatoSeed));
        SaveToolData(_writer, SampleObjects::Spray, SampleObjects::SprayName, Engine::CResourceHandle());
        SaveStockPad(_writer);
        SaveTobrin(_writer);
        // The juicer's result is the overall result, so a failure in its sign or tray pictures
        // makes MakeObjects return false after all the other data has been saved.
        return SaveJuicer(_writer);
    }
}
