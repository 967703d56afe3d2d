/*
 * Reads a level's settings from a parsed AHS node tree into a CLevelData and writes them back out
 * as such a tree. CAhsLevelLoader::Read assigns only the fields whose keys it finds, so an absent
 * key leaves that field as it was, and it requests the intro, tutorial, world, entropy material
 * and objective products through RequestFile. CAhsLevelSaver::Save builds a fresh tree from the
 * data, leaves out the endless-only keys for non-endless levels and unset optional entries, and
 * writes it to the stream. Objectives are kept as three parallel lists: products, quantities and
 * scores.
 */
#include "veve/levels/LevelData.h"

#include "base/Assert.h"
#include "base/Convert.h"
#include "engine/resources/AhsDataSupport.h"
#include "engine/resources/AhsNode.h"
#include "base/StreamWriter.h"
#include "engine/resources/AhsParser.h"
#include "veve/levels/VeveDataFiles.h"

#include <vector>

namespace Orx
{
    namespace
    {
        // Ends the program on fewer than four numbers: a gauge colour that
        // is half given is a broken file, not a default.
        Base::CColor ReadColor(const CLevelData& _data, const Base::CString& _strValue)
        {
            // Splitting only counts the pieces; the colour itself is parsed from the whole string.
            // For example, "1 0 0" gives three pieces and ends the program, while "1 0 0 1"
            // passes.
            std::vector<Base::CString> parts;
            _strValue.Split(parts, " ");
            Base::VerifyFatal(parts.size() >= 4, "vecPieces.size() >= 4",
                              _data.GetName() + ": 'Color' needs four numbers (r g b a): " + _strValue);
            return Base::CColor::FromString(_strValue);
        }
    }

    void CAhsLevelLoader::Read(CLevelData& _data, const Engine::CAhsNode& _root)
    {
        static const Engine::CAhsKey s_Intro("Intro");
        static const Engine::CAhsKey s_InGameTutorial("InGameTutorial");
        static const Engine::CAhsKey s_World("World");
        static const Engine::CAhsKey s_LoseTime("LoseTime");
        static const Engine::CAhsKey s_FirstLoseTime("FirstLoseTime");
        static const Engine::CAhsKey s_MaxGoldTime("MaxGoldTime");
        static const Engine::CAhsKey s_GoldCogsCount("GoldCogsCount");
        static const Engine::CAhsKey s_SilverCogsCount("SilverCogsCount");
        static const Engine::CAhsKey s_Endless("Endless");
        static const Engine::CAhsKey s_FirstScoreGoal("FirstScoreGoal");
        static const Engine::CAhsKey s_LifeCount("LifeCount");
        static const Engine::CAhsKey s_ScoreRatio("ScoreRatio");
        static const Engine::CAhsKey s_Entropy("Entropy");
        static const Engine::CAhsKey s_Color("Color");
        static const Engine::CAhsKey s_Material("Material");
        static const Engine::CAhsKey s_Rate("Rate");
        static const Engine::CAhsKey s_Defeat("Defeat");
        static const Engine::CAhsKey s_LoseIfEmpty("LoseIfEmpty");
        static const Engine::CAhsKey s_Music("Music");
        static const Engine::CAhsKey s_Objectives("Objectives");
        static const Engine::CAhsKey s_Product("Product");
        static const Engine::CAhsKey s_Quantity("Quantity");
        static const Engine::CAhsKey s_Score("Score");

        // These keys are searched at any depth under the root, while the keys from the Endless
        // read onward must be direct children of the root.
        if (const Engine::CAhsNode* pNode = _root.FindDescendant(s_Intro.GetCRC()))
            _data.m_hIntro = RequestFile(_data, *pNode);
        if (const Engine::CAhsNode* pNode = _root.FindDescendant(s_InGameTutorial.GetCRC()))
            _data.m_hInGameTutorial = RequestFile(_data, *pNode);
        if (const Engine::CAhsNode* pNode = _root.FindDescendant(s_World.GetCRC()))
            _data.m_hWorld = RequestFile(_data, *pNode);
        if (const Engine::CAhsNode* pNode = _root.FindDescendant(s_LoseTime.GetCRC()))
        {
            // LoseTime also sets the first round's limit, and FirstLoseTime is read after it so it
            // can override that. For example, LoseTime 90 alone gives 90 for both; adding
            // FirstLoseTime 60 gives 60 for the first round and 90 after.
            _data.m_fLoseTime = Base::ConvertToFloat(pNode->GetValue());
            _data.m_fFirstLoseTime = _data.m_fLoseTime;
        }
        if (const Engine::CAhsNode* pNode = _root.FindDescendant(s_FirstLoseTime.GetCRC()))
            _data.m_fFirstLoseTime = Base::ConvertToFloat(pNode->GetValue());
        if (const Engine::CAhsNode* pNode = _root.FindDescendant(s_MaxGoldTime.GetCRC()))
            _data.m_fMaxGoldTime = Base::ConvertToFloat(pNode->GetValue());
        if (const Engine::CAhsNode* pNode = _root.FindDescendant(s_GoldCogsCount.GetCRC()))
            _data.m_uGoldCogsCount = Base::ConvertToUInt(pNode->GetValue());
        if (const Engine::CAhsNode* pNode = _root.FindDescendant(s_SilverCogsCount.GetCRC()))
            _data.m_uSilverCogsCount = Base::ConvertToUInt(pNode->GetValue());

        if (const Engine::CAhsNode* pNode = _root.FindChild(s_Endless.GetCRC()))
            _data.m_bEndless = Base::ConvertToBool(pNode->GetValue());
        // The value is parsed as a signed int and then cast to unsigned.
        if (const Engine::CAhsNode* pNode = _root.FindChild(s_FirstScoreGoal.GetCRC()))
            _data.m_uFirstScoreGoal = static_cast<std::uint32_t>(Base::ConvertToInt(pNode->GetValue()));
        if (const Engine::CAhsNode* pNode = _root.FindChild(s_LifeCount.GetCRC()))
            _data.m_iLifeCount = Base::ConvertToInt(pNode->GetValue());
        if (const Engine::CAhsNode* pNode = _root.FindChild(s_ScoreRatio.GetCRC()))
            _data.m_fScoreRatio = Base::ConvertToFloat(pNode->GetValue());

        // Without an Entropy block, every entropy field keeps its previous value.
        if (const Engine::CAhsNode* pEntropy = _root.FindChild(s_Entropy.GetCRC()))
        {
            if (const Engine::CAhsNode* pNode = pEntropy->FindChild(s_Color.GetCRC()))
            {
                // An empty Color value is skipped rather than passed to ReadColor, so it does not
                // end the program.
                if (!pNode->GetValue().IsEmpty())
                    _data.m_EntropyColor = ReadColor(_data, pNode->GetValue());
            }
            if (const Engine::CAhsNode* pNode = pEntropy->FindChild(s_Material.GetCRC()))
                _data.m_hEntropyMaterial = RequestFile(_data, *pNode);
            if (const Engine::CAhsNode* pNode = pEntropy->FindChild(s_Rate.GetCRC()))
                _data.m_fEntropyRate = Base::ConvertToFloat(pNode->GetValue());
            if (const Engine::CAhsNode* pNode = pEntropy->FindChild(s_Defeat.GetCRC()))
                _data.m_bEntropyDefeat = Base::ConvertToBool(pNode->GetValue());
            if (const Engine::CAhsNode* pNode = pEntropy->FindChild(s_LoseIfEmpty.GetCRC()))
                _data.m_bEntropyLoseIfEmpty = Base::ConvertToBool(pNode->GetValue());
        }

        if (const Engine::CAhsNode* pNode = _root.FindChild(s_Music.GetCRC()))
            _data.m_Music = ReadFileName(_data, *pNode);

        if (const Engine::CAhsNode* pObjectives = _root.FindChild(s_Objectives.GetCRC()))
        {
            // Counts every child, skipped ones included, so the error names the objective's place
            // in the file. For example, a third child without Product is reported as "objective
            // 3".
            std::uint32_t uPosition = 0;
            for (const Engine::CAhsNode* pObjective = pObjectives->GetFirstChild(); pObjective;
                 pObjective = pObjective->GetNextSibling())
            {
                // Children are not checked by name; every child of Objectives is treated as an
                // objective.
                ++uPosition;
                const Engine::CAhsNode* pProduct = pObjective->FindChild(s_Product.GetCRC());
                if (!pProduct)
                {
                    Engine::ReportDataError(_data, "objective " + Base::ConvertToString(uPosition) +
                                                       " has no 'Product' and is left out");
                    continue;
                }
                Engine::CTypedResourceHandle<CProductData> hProduct;
                hProduct = RequestFile(_data, *pProduct);
                _data.m_Products.push_back(hProduct);
                // Quantity and Score are appended only when present, so m_Quantities and m_Scores
                // can end up shorter than m_Products.
                if (const Engine::CAhsNode* pNode = pObjective->FindChild(s_Quantity.GetCRC()))
                    _data.m_Quantities.push_back(Base::ConvertToInt(pNode->GetValue()));
                if (const Engine::CAhsNode* pNode = pObjective->FindChild(s_Score.GetCRC()))
                    _data.m_Scores.push_back(Base::ConvertToInt(pNode->GetValue()));
            }
        }
    }

    bool CAhsLevelSaver::Save(const Engine::CResourceHandle& _handle, Base::CStreamWriter& _writer)
    {
        // A handle that yields no level data returns success without writing anything to the
        // stream.
        const CLevelData* pData = Engine::GetDataResource<CLevelData>(_handle);
        if (!pData)
            return true;
        const CLevelData& data = *pData;
        // The tree is built in memory, and nothing reaches the writer until parser.Write at the
        // end.
        Engine::CAhsParser parser;
        Engine::CAhsNode* pRoot = parser.GetRoot();

        pRoot->AddChild("Intro")->SetValue(FullFileNameOf(data.m_hIntro));
        pRoot->AddChild("InGameTutorial")->SetValue(FullFileNameOf(data.m_hInGameTutorial));
        pRoot->AddChild("World")->SetValue(FullFileNameOf(data.m_hWorld));
        pRoot->AddChild("LoseTime")->SetValue(data.m_fLoseTime);
        pRoot->AddChild("FirstLoseTime")->SetValue(data.m_fFirstLoseTime);
        pRoot->AddChild("Endless")->SetValue(data.m_bEndless);
        // The endless keys are written only for endless levels, although Read accepts them for any
        // level.
        if (data.m_bEndless)
        {
            pRoot->AddChild("FirstScoreGoal")->SetValue(data.m_uFirstScoreGoal);
            pRoot->AddChild("ScoreRatio")->SetValue(data.m_fScoreRatio);
            pRoot->AddChild("LifeCount")->SetValue(data.m_iLifeCount);
        }
        pRoot->AddChild("MaxGoldTime")->SetValue(data.m_fMaxGoldTime);
        pRoot->AddChild("GoldCogsCount")->SetValue(data.m_uGoldCogsCount);
        pRoot->AddChild("SilverCogsCount")->SetValue(data.m_uSilverCogsCount);

        Engine::CAhsNode* pEntropy = pRoot->AddChild("Entropy");
        // The material is written only when it has a valid handle; when the key is absent, Read
        // leaves the handle untouched.
        if (data.m_hEntropyMaterial.IsValidHandle())
            pEntropy->AddChild("Material")->SetValue(Engine::GetResourceName(data.m_hEntropyMaterial));
        // Color is always written, so a saved file always carries a full colour string for
        // ReadColor to accept.
        pEntropy->AddChild("Color")->SetValue(data.m_EntropyColor);
        pEntropy->AddChild("Rate")->SetValue(data.m_fEntropyRate);
        pEntropy->AddChild("Defeat")->SetValue(data.m_bEntropyDefeat);
        pEntropy->AddChild("LoseIfEmpty")->SetValue(data.m_bEntropyLoseIfEmpty);

        if (data.m_Music.IsValid())
            pRoot->AddChild("Music")->SetValue(data.m_Music.GetFullFileName());

        Engine::CAhsNode* pObjectives = pRoot->AddChild("Objectives");
        // One Objective per product. Quantity and Score are written only where their lists reach
        // that index, which matches how Read fills them when every objective gives both.
        for (std::size_t i = 0; i < data.m_Products.size(); ++i)
        {
            Engine::CAhsNode* pObjective = pObjectives->AddChild("Objective");
            pObjective->AddChild("Product")->SetValue(Engine::GetResourceName(data.m_Products[i]));
            if (i < data.m_Quantities.size())
                pObjective->AddChild("Quantity")->SetValue(data.m_Quantities[i]);
            if (i < data.m_Scores.size())
                pObjective->AddChild("Score")->SetValue(data.m_Scores[i]);
        }
        // The result of the save is whatever the parser's serialization to the writer reports.
        return parser.Write(_writer);
    }
}
