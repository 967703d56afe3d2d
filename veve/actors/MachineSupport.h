#pragma once

#include "base/String.h"
#include "engine/render/Material.h"
#include "engine/resources/ResourceHandle.h"
#include "maths/Rect.h"
#include "maths/Vector2D.h"
#include "veve/actors/ProductData.h"

#include <cstdint>
#include <vector>

namespace Engine
{
    class CJoint;
    class CRenderTarget;
    class CSkin;
}

namespace Game
{
    class CGameObject;
}

namespace Orx
{
    class CMarvin;
    class CProduct;

    // What the farm's machines share: their dummy joints, their zones, the
    // pictures they draw through four joints, the products they make and
    // the entropy they give the running level.

    // The four corner joints "<prefix>0" to "<prefix>3" of the skin, found
    // by their last name component depth-first, null where absent. For each
    // joint found, the reference point (minus the skin's pivot) through the
    // joint's world matrix is appended to _pPoints when given.
    std::vector<Engine::CJoint*> FindCornerDummies(const Engine::CSkin& _skin, const Base::CString& _strPrefix,
                                                   std::vector<Maths::C2DVector<float>>* _pPoints);

    // The bounding box of the output dummies' points when at least three of
    // the four were found, else the zero rectangle.
    Maths::CRect<float> ComputeOutputZone(const Engine::CSkin& _skin, std::vector<Engine::CJoint*>& _dummies);

    // The zone's centre.
    Maths::C2DVector<float> CentreOf(const Maths::CRect<float>& _zone);

    // Whether the world point lies in the zone moved to the world position,
    // edges included.
    bool IsInZone(const Maths::CRect<float>& _zone, const Maths::C2DVector<float>& _vWorldPosition,
                  const Maths::C2DVector<float>& _vPoint);

    // A quadrilateral in white with the material, whose corners are the four
    // joints' world origins minus the skin's pivot, in joint order. Nothing
    // when the material is invalid or a joint is missing.
    void DrawThroughDummies(Engine::CRenderTarget* _pTarget, const Engine::CSkin& _skin,
                            const std::vector<Engine::CJoint*>& _dummies,
                            const Engine::CTypedResourceHandle<Engine::CMaterial>& _hMaterial);

    // The picture of n stored products: material n - 1 of the list, none
    // for an empty store or more products than pictures.
    const Engine::CTypedResourceHandle<Engine::CMaterial>* FillPicture(
        const std::vector<Engine::CTypedResourceHandle<Engine::CMaterial>>& _materials, std::size_t _uCount);

    // A new product of the kind, at the maker's local position, depth and
    // display layer, living for ever, in no world: its holder owns it. Null
    // for an invalid kind; an object of another class than a product ends
    // the program ("Bad cast, object type is not this one").
    CProduct* MakeProduct(const Game::CGameObject& _maker, const Engine::CTypedResourceHandle<CProductData>& _hKind);

    // Gives Marvin the newest product of the store; nothing from an empty
    // store.
    void GiveNewest(std::vector<CProduct*>& _store, CMarvin& _marvin);
    // Deletes the products of the store and empties it.
    void DeleteProducts(std::vector<CProduct*>& _store);

    // The name of state _iId in a machine's table of _iCount names; another
    // id is reported with the message and ends the program.
    Base::CString StateNameOf(const char* const* _pNames, std::int32_t _iCount, std::int32_t _iId,
                              const char* _szMessage);
    // The id of the exact name in the table; another text is reported as
    // "Cannot convert string '<name>' to <what>" and ends the program.
    std::int32_t StateIdOf(const char* const* _pNames, std::int32_t _iCount, const Base::CString& _strName,
                           const char* _szWhat);

    // Whether Marvin carries a tool whose "Name" is exactly the name. An
    // empty name names no tool.
    bool CarriesTool(const CMarvin& _marvin, const Base::CString& _strToolName);
    // Marvin's next state as an object's Interact chooses it: a useful
    // state counts a useful delivery; Idle resets the count and the boost.
    void AnswerMarvin(CMarvin& _marvin, std::int32_t _iState);
    // The first carried product of the kind, or null; none for an invalid
    // kind.
    CProduct* FindCarried(const CMarvin& _marvin, const Engine::CTypedResourceHandle<CProductData>& _hKind);
    // Takes the first carried product of the kind out of the cargo and
    // deletes it; false when Marvin carries none.
    bool ConsumeCarried(CMarvin& _marvin, const Engine::CTypedResourceHandle<CProductData>& _hKind);

    // Whether a level is being played and is not paused.
    bool IsRunningLevelActive();
    // Adds to the running level's entropy gauge; nothing without a running
    // level (a world shown by the menus).
    void AddEntropyToRunningLevel(float _fValue);
}
