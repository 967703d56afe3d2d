#pragma once

#include "engine/animation/Animation.h"
#include "game/GameZone.h"
#include "game/World.h"
#include "game/WorldData.h"
#include "veve/actors/Animal.h"
#include "veve/actors/AnimalComplex.h"
#include "veve/actors/AnimalData.h"
#include "veve/actors/AnimalStates.h"
#include "veve/actors/Factory.h"
#include "veve/actors/FactoryData.h"
#include "veve/actors/Incubator.h"
#include "veve/actors/IncubatorData.h"
#include "veve/actors/Trough.h"
#include "veve/actors/TroughData.h"
#include "veve/support/MachineFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Test
{
    // One object of a complex's world: its name, type name, data, place,
    // youth (for animals) and the objects under it.
    struct CPenObject
    {
        std::string m_strName;
        std::string m_strType;
        Engine::CResourceHandle m_hData;
        float m_fX = 0.0f;
        float m_fY = 0.0f;
        bool m_bYoung = false;
        std::vector<CPenObject> m_Children;
    };

    // Animals, troughs, incubators and complexes in the fixture's own world
    // (updated by Frame), on the farm's machines' fixture. Every animation
    // an animal, its trough or its machine plays is ready; Drink, Eat and
    // the incubator's animations send one "DoEvent" each.
    class CAnimalFixture : public CMachineFixture
    {
    protected:
        ~CAnimalFixture() override
        {
            delete m_pWorld;
            m_pWorld = nullptr;
            m_Handles.clear();
        }

        // A ready animation of the length with one "DoEvent" at the time
        // (none for a negative time).
        Engine::CTypedResourceHandle<Engine::CAnimation> EventAnimation(const std::string& _strName, float _fLength,
                                                                        float _fDoEventTime)
        {
            Engine::CTypedResourceHandle<Engine::CAnimation> hAnimation = Animation(_strName, _fLength, {}, false);
            if (_fDoEventTime >= 0.0f)
            {
                Engine::CAnimationMessage message;
                message.m_fTime = _fDoEventTime;
                message.m_iTypeId = 5;
                hAnimation->AddMessage(message);
            }
            hAnimation->SetReady();
            return hAnimation;
        }

        // Ready animal data named _strName with a skin holding the four
        // alert corners at (0, 0), (10, 0), (0, 10), (10, 10), and every
        // animation of both ages: Idle1, Idle2 and Wander 1 s, the walks
        // 10 s, Drink and Eat 0.5 s with a "DoEvent" at 0.25 s, the others
        // 0.5 s.
        Orx::CAnimalData& AnimalKind(const std::string& _strName)
        {
            Engine::CTypedResourceHandle<Orx::CAnimalData> hData =
                Manager().GetOrCreateResource<Orx::CAnimalData>(_strName);
            auto& data = const_cast<Orx::CAnimalData&>(*hData);
            data.m_hSkin = MachineSkin(_strName + ".skin", {{"DUMMY_ALERT_0", 0.0f, 0.0f},
                                                            {"DUMMY_ALERT_1", 10.0f, 0.0f},
                                                            {"DUMMY_ALERT_2", 0.0f, 10.0f},
                                                            {"DUMMY_ALERT_3", 10.0f, 10.0f}});
            const std::pair<const char*, float> animations[] = {
                {"Idle1", 4.0f},      {"Idle2", 4.0f},     {"Wander", 1.0f},     {"GoToWater", 10.0f},
                {"GoToFood", 10.0f},  {"GoToMachine", 10.0f}, {"Harvested", 0.5f}, {"GetSick", 0.5f},
                {"Sick", 0.5f},       {"GetBetter", 0.5f}, {"GrowUp", 0.5f}};
            for (const char* szAge : {"", "Young"})
            {
                for (const auto& animation : animations)
                {
                    std::string strName = animation.first;
                    // "Idle1" becomes "IdleYoung1".
                    const std::size_t uDigit = strName.find_first_of("12");
                    strName = uDigit == std::string::npos ? strName + szAge
                                                          : strName.substr(0, uDigit) + szAge + strName.substr(uDigit);
                    data.SetAnimation(strName.c_str(), Animation(_strName + "." + strName, animation.second));
                }
                for (const char* szFeed : {"Drink", "Eat"})
                {
                    const std::string strName = std::string(szFeed) + szAge;
                    data.SetAnimation(strName.c_str(), EventAnimation(_strName + "." + strName, 0.5f, 0.25f));
                }
            }
            data.m_strCurringToolName = "Syringe";
            data.SetReady();
            m_Handles.push_back(hData);
            return data;
        }

        // An animal kind whose needs never fall, making a product every
        // _fProductionTime seconds.
        Orx::CAnimalData& QuietKind(const std::string& _strName, float _fProductionTime)
        {
            Orx::CAnimalData& data = AnimalKind(_strName);
            data.m_fHungerRate = 0.0f;
            data.m_fThirstRate = 0.0f;
            data.m_fProductionTime = _fProductionTime;
            return data;
        }

        // The materials of one render of the object, but the untextured
        // skin's.
        std::vector<std::string> Pictures(Game::CGameObject& _object)
        {
            Engine::CRenderTarget* pTarget = m_pTarget;
            _object.Render(pTarget);
            std::vector<std::string> names;
            for (const ::Test::CRecordedDraw& draw : Draw())
            {
                if (draw.m_strMaterial != "null")
                    names.push_back(draw.m_strMaterial);
            }
            return names;
        }

        // A ready zone kind of the size.
        Engine::CResourceHandle ZoneKind(const std::string& _strName, float _fWidth, float _fHeight)
        {
            Engine::CTypedResourceHandle<Game::CGameZoneData> hData =
                Manager().GetOrCreateResource<Game::CGameZoneData>(_strName);
            const_cast<Game::CGameZoneData&>(*hData).m_Size = Maths::C2DSize<float>(_fWidth, _fHeight);
            hData->SetReady();
            m_Handles.push_back(hData);
            return hData;
        }

        // Ready trough data of class T holding 5, refilled by the tool
        // "Bucket" or the product "Hay".
        template <class T>
        T& TroughKind(const std::string& _strName)
        {
            Engine::CTypedResourceHandle<T> hData = Manager().GetOrCreateResource<T>(_strName);
            T& data = const_cast<T&>(*hData);
            if constexpr (std::is_same_v<T, Orx::CWaterTroughData>)
                data.m_strRefillToolName = "Bucket";
            else
                data.m_hRefillingProduct = ProductKind("Hay.ahsproduct");
            data.SetReady();
            m_Handles.push_back(hData);
            return data;
        }

        // A ready factory kind that does not need Marvin, takes the animals'
        // products in one slot and makes "Milk" in 1 s, and never breaks.
        Orx::CFactoryData& DairyKind(const std::string& _strName)
        {
            Engine::CTypedResourceHandle<Orx::CFactoryData> hData =
                Manager().GetOrCreateResource<Orx::CFactoryData>(_strName);
            auto& data = const_cast<Orx::CFactoryData&>(*hData);
            data.m_hSkin = MachineSkin(_strName + ".skin", {});
            for (const char* szState : {"Idle", "Produce", "ProductionBlocked", "Down", "Repair"})
                data.SetAnimation(szState, Animation(_strName + "." + szState, 1.0f));
            data.m_bNeedsMarvin = false;
            data.m_bBreakable = false;
            data.m_fCycleLength = 1.0f;
            data.m_InputProducts.push_back(ProductKind("Raw.ahsproduct"));
            data.m_Quantities.push_back(1);
            data.m_InputMaterials.emplace_back();
            data.m_hOutputProduct = ProductKind("Milk.ahsproduct");
            data.SetReady();
            m_Handles.push_back(hData);
            return data;
        }

        // Ready incubator data taking "Egg" and hatching the animal kind;
        // its animations last 0.5 s.
        Orx::CIncubatorData& IncubatorKind(const std::string& _strName, const Orx::CAnimalData& _animal)
        {
            Engine::CTypedResourceHandle<Orx::CIncubatorData> hData =
                Manager().GetOrCreateResource<Orx::CIncubatorData>(_strName);
            auto& data = const_cast<Orx::CIncubatorData&>(*hData);
            data.m_hSkin = MachineSkin(_strName + ".skin", {});
            for (const char* szState : {"Idle", "Produce", "Break", "Broken"})
                data.SetAnimation(szState, Animation(_strName + "." + szState, 0.5f));
            data.m_hProductInput = ProductKind("Egg.ahsproduct");
            data.m_hAnimalOutput = Manager().GetResource(_animal.GetName());
            data.SetReady();
            m_Handles.push_back(hData);
            return data;
        }

        // An object made by the farm's factory of its type from the data, in
        // the fixture's world at the place; an animal's info says its youth.
        template <class T>
        T* Place(const std::string& _strType, const Engine::CResourceHandle& _hData, float _fX, float _fY,
                 bool _bYoung = false, const std::string& _strName = "")
        {
            Orx::CAnimalInstanceInfo info;
            info.m_hData = _hData;
            info.m_strTypeName = _strType;
            info.m_strName = _strName;
            info.m_vPosition = Maths::C2DVector<float>(_fX, _fY);
            info.m_bStartAsGrownUp = _bYoung;
            T* pObject = Base::DynamicCast<T>(m_Application.CreateGameObject(info), true);
            if (pObject)
                m_pWorld->AddObject(nullptr, pObject);
            return pObject;
        }

        Orx::CAnimal* PlaceAnimal(const Orx::CAnimalData& _data, float _fX, float _fY, bool _bYoung = false)
        {
            return Place<Orx::CAnimal>("Animal", Manager().GetResource(_data.GetName()), _fX, _fY, _bYoung);
        }

        // A complex at the origin in the fixture's world whose world holds
        // the objects; its data and world data are ready at once.
        Orx::CAnimalComplex* PlaceComplex(const std::string& _strName, const std::vector<CPenObject>& _objects)
        {
            Engine::CTypedResourceHandle<Game::CWorldData> hWorld =
                Manager().GetOrCreateResource<Game::CWorldData>(_strName + ".ahsworld");
            auto& world = const_cast<Game::CWorldData&>(*hWorld);
            for (const CPenObject& object : _objects)
                world.AddRootNode(MakeNode(object));
            hWorld->SetReady();
            Engine::CTypedResourceHandle<Orx::CAnimalComplexData> hData =
                Manager().GetOrCreateResource<Orx::CAnimalComplexData>(_strName + ".ahsanimalcomplex");
            const_cast<Orx::CAnimalComplexData&>(*hData).m_hWorld = hWorld;
            hData->SetReady();
            m_Handles.push_back(hWorld);
            m_Handles.push_back(hData);
            return Place<Orx::CAnimalComplex>("AnimalComplex", hData, 0.0f, 0.0f);
        }

        // The usual pen: a 100 x 100 wander area at (0, 0), a water trough at
        // (200, 0), a food trough at (0, 200), a dairy at (200, 200) and the
        // animals Animal1.. at (50, 50), with an incubator at (300, 300) when
        // its data is given.
        Orx::CAnimalComplex* PlacePen(const Orx::CAnimalData& _animal, std::size_t _uAnimals,
                                      const Orx::CIncubatorData* _pIncubator = nullptr, bool _bYoung = false)
        {
            std::vector<CPenObject> objects = {
                {"WanderArea", "Zone", ZoneKind("Pen.ahsgamezone", 100.0f, 100.0f), 0.0f, 0.0f, false, {}},
                {"WaterTrough", "WaterTrough",
                 Manager().GetResource(TroughKind<Orx::CWaterTroughData>("Pen.ahswatertrough").GetName()), 200.0f,
                 0.0f, false, {}},
                {"FoodTrough", "FoodTrough",
                 Manager().GetResource(TroughKind<Orx::CFoodTroughData>("Pen.ahsfoodtrough").GetName()), 0.0f,
                 200.0f, false, {}},
                {"Factory", "Factory", Manager().GetResource(DairyKind("Dairy.ahsfactory").GetName()), 200.0f, 200.0f,
                 false, {}}};
            for (std::size_t i = 0; i < _uAnimals; ++i)
                objects.push_back({"Animal" + std::to_string(i + 1), "Animal", Manager().GetResource(_animal.GetName()),
                                   50.0f, 50.0f, _bYoung, {}});
            if (_pIncubator)
                objects.push_back({"Incubator", "Incubator", Manager().GetResource(_pIncubator->GetName()), 300.0f,
                                   300.0f, false, {}});
            return PlaceComplex("Pen", objects);
        }

        // One frame: the animation player (its "DoEvent" messages), then the
        // fixture's world.
        void Frame(float _fDt)
        {
            Step(_fDt);
            m_pWorld->Update(_fDt);
        }

        void Frames(int _iCount, float _fDt)
        {
            for (int i = 0; i < _iCount; ++i)
                Frame(_fDt);
        }

        // Frames until the condition holds, at most the count; whether it
        // held.
        template <class TCondition>
        bool FramesUntil(TCondition&& _condition, int _iMaxCount, float _fDt)
        {
            for (int i = 0; i < _iMaxCount; ++i)
            {
                if (_condition())
                    return true;
                Frame(_fDt);
            }
            return _condition();
        }

        std::vector<Engine::CResourceHandle> m_Handles;

    private:
        Game::CWorldData::InstanceNode* MakeNode(const CPenObject& _object)
        {
            Orx::CAnimalInstanceInfo* pInfo = new Orx::CAnimalInstanceInfo();
            pInfo->m_hData = _object.m_hData;
            pInfo->m_strTypeName = _object.m_strType;
            pInfo->m_strName = _object.m_strName;
            pInfo->m_vPosition = Maths::C2DVector<float>(_object.m_fX, _object.m_fY);
            pInfo->m_bStartAsGrownUp = _object.m_bYoung;
            Game::CWorldData::InstanceNode* pNode = new Game::CWorldData::InstanceNode();
            pNode->GetData() = pInfo;
            for (const CPenObject& child : _object.m_Children)
                pNode->AddChildOnEnd(MakeNode(child));
            return pNode;
        }
    };
}
