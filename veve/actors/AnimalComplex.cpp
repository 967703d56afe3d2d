/*
 * Links an animal complex to the members of its loaded world. Once the container's world is in, it
 * looks up the wander area, the two troughs, the factory and an optional incubator by name under
 * the root. It also gathers each direct child whose name begins with "Animal" as one of its
 * animals. Each animal found, and the incubator, gets this complex as its complex, and the animal
 * states use that link to reach the troughs and the factory. A lookup that fails is reported and
 * leaves its member null, so users of the getters must allow for null.
 */
#include "veve/actors/AnimalComplex.h"

#include "base/Assert.h"
#include "engine/resources/ResourceManager.h"
#include "engine/resources/LoaderSupport.h"
#include "game/GameZone.h"
#include "game/World.h"
#include "game/WorldNode.h"
#include "veve/actors/Animal.h"
#include "veve/actors/Factory.h"
#include "veve/actors/Incubator.h"
#include "veve/actors/Trough.h"

namespace Orx
{
    namespace
    {
        // The object as class T; one of another class is reported with the
        // checked cast's words but, unlike it, does not end the program: the
        // member stays empty and the level goes on.
        template <class T>
        T* MemberAs(Game::CGameObject* _pObject)
        {
            // The cast yields null when the object is not a T, and that null is returned after the
            // report.
            T* pMember = Base::DynamicCast<T>(_pObject);
            Base::Verify(pMember != nullptr, "!_bAssertIfNULL || (_bAssertIfNULL && p)",
                         "Bad cast, object type is not this one");
            return pMember;
        }

        // The first object of the name under the root, depth first, as class
        // T: null when there is none (reported with the message when given)
        // or when it is of another class (reported as a bad cast).
        template <class T>
        T* FindMember(const Game::CWorldNode& _root, const char* _szName, const char* _szMissing)
        {
            // When a name occurs more than once, only the first match is used.
            const Base::CDataNode<Game::CGameObject*>* pNode = _root.FindChild(Base::CString(_szName));
            if (!pNode)
            {
                // A null message makes the member optional, so its absence is silent, as for the
                // incubator.
                if (_szMissing)
                    Base::Verify(false, "pNode", _szMissing);
                return nullptr;
            }
            return MemberAs<T>(pNode->GetData());
        }
    }

    void CAhsAnimalComplexLoader::CreateResource(Engine::CResourceHandle& _handle, const Base::CString& _strName)
    {
        _handle = Engine::GetLoaderResourceManager().GetOrCreateResource<CAnimalComplexData>(_strName);
    }

    CAnimalComplex::CAnimalComplex(const Game::CGameObjectInstanceInfo& _info) : Game::CWorldContainer(_info)
    {
    }

    CAnimalComplex::~CAnimalComplex() = default;

    void CAnimalComplex::OnWorldDataLoaded()
    {
        // The base runs first because the root and its children exist only once the container's
        // world is loaded.
        Game::CWorldContainer::OnWorldDataLoaded();
        const Game::CWorld* pWorld = GetWorld();
        const Game::CWorldNode* pRoot = pWorld ? pWorld->GetRootNode() : nullptr;
        // Without a world or root, every member stays null and the animal list stays empty, and
        // none of this is reported.
        if (!pRoot)
            return;

        m_pWanderArea = FindMember<Game::CGameZone>(*pRoot, "WanderArea",
                                                    "The Animal Complex is missing a GameZone called 'WanterArea'");
        m_pWaterTrough = FindMember<CWaterTrough>(*pRoot, "WaterTrough",
                                                  "The Animal Complex is missing a WaterTrough called 'WaterTrough'");
        m_pFoodTrough = FindMember<CFoodTrough>(*pRoot, "FoodTrough",
                                                "The Animal Complex is missing a FoodTrough called 'FoodTrough'");
        for (const Base::CDataNode<Game::CGameObject*>* pChild = pRoot->GetFirstChild(); pChild;
             pChild = pChild->GetNextSibling())
        {
            const Game::CGameObject* pObject = pChild->GetData();
            // rfind from position 0 only matches at the start, so this is a prefix test:
            // "Animal01" passes, "BigAnimal" does not.
            if (!pObject || pObject->GetName().rfind("Animal", 0) != 0)
                continue;
            // A child named like an animal but of another class is reported and skipped.
            if (CAnimal* pAnimal = MemberAs<CAnimal>(pChild->GetData()))
                AddAnimal(*pAnimal);
        }
        // This is reported when no child passed both the prefix and the class checks, and loading
        // goes on with an empty list.
        Base::Verify(!m_Animals.empty(), "m_Animals.GetSize()",
                     "The Animal Complex is missing a Animal called 'Animalxxx'");
        m_pFactory = FindMember<CFactory>(*pRoot, "Factory", "The Animal Complex is missing a Factory called 'Factory'");
        // The null message means a complex without an incubator gets no report.
        m_pIncubator = FindMember<CIncubator>(*pRoot, "Incubator", nullptr);
        if (m_pIncubator)
            m_pIncubator->SetComplex(this);
    }

    void CAnimalComplex::AddAnimal(CAnimal& _animal)
    {
        // There is no duplicate check, so adding the same animal twice lists it twice.
        m_Animals.push_back(&_animal);
        _animal.SetComplex(this);
    }

    CAnimal* CAnimalComplex::GetAnimal(std::size_t _uIndex) const
    {
        return _uIndex < m_Animals.size() ? m_Animals[_uIndex] : nullptr;
    }
}
