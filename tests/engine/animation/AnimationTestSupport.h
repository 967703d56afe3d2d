/*
 * Test doubles for the animation tests, each writing into a std::vector<std::string> owned by the
 * test. They are a subscriber that forwards events to a std::function, an animable figure that
 * logs poses and colour changes, a handler that logs executed messages, and a sound player that
 * logs plays. Each double holds only a reference to the log, so the log must outlive it. MakeKey
 * and MakeMessage build animation keys and messages from the few fields the tests vary.
 */
#pragma once

#include "base/EventSubscriber.h"
#include "engine/animation/Animable.h"
#include "engine/animation/Animation.h"
#include "engine/animation/AnimationMessageHandler.h"
#include "engine/resources/ResourceHandle.h"
#include "engine/sound/Sound.h"
#include "engine/sound/SoundPlayer.h"

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace Test
{
    // An event subscriber that calls a function.
    template <class TSignature>
    class CFunctionSubscriber;

    // Only function types have a definition. The specialization unpacks the argument list so that
    // Invoke matches the subscriber's signature.
    template <class... TArgs>
    class CFunctionSubscriber<void(TArgs...)> : public Base::CEventSubscriber<void(TArgs...)>
    {
    public:
        CFunctionSubscriber() = default;
        explicit CFunctionSubscriber(std::function<void(TArgs...)> _function) : m_Function(std::move(_function)) {}
        // Invoke calls m_Function as it is, so a subscriber built by the default constructor needs
        // Set before it is raised. Calling an empty std::function throws std::bad_function_call.
        void Set(std::function<void(TArgs...)> _function) { m_Function = std::move(_function); }
        void Invoke(TArgs... _args) override { m_Function(_args...); }

    private:
        std::function<void(TArgs...)> m_Function;
    };

    // A named animable with named descendants that writes every pose it
    // gets to a shared log as "<name> <x>" (x: the translation's x) and
    // every new colour as "<name> color <r>".
    class CRecordingAnimable : public Engine::IAnimable
    {
    public:
        CRecordingAnimable(const std::string& _strName, std::vector<std::string>& _vecLog)
            : m_Name(_strName), m_vecLog(_vecLog)
        {
        }

        void AddDescendant(CRecordingAnimable* _pDescendant)
        {
            // Keyed by the descendant's name string, so a later descendant with the same name
            // replaces the earlier one. The pointers are not owned and must stay valid while the
            // figure is used.
            m_Descendants[_pDescendant->GetName().GetString()] = _pDescendant;
        }

        const Base::CHierarchicalName& GetName() const override { return m_Name; }
        // Searches only the direct descendants added here, returning nullptr for any other name.
        Engine::IAnimable* FindAnimable(const Base::CString& _strName) override
        {
            auto it = m_Descendants.find(_strName);
            return it == m_Descendants.end() ? nullptr : it->second;
        }
        void SetTransform(const Maths::CMatrix& _mTransform) override
        {
            char szX[32];
            // %g prints 1.0f as 1 and 0.5f as 0.5, which matches the lines the tests expect.
            std::snprintf(szX, sizeof(szX), "%g", static_cast<double>(_mTransform.m12));
            m_vecLog.push_back(std::string(m_Name.GetString()) + " " + szX);
        }
        void SetColor(const Base::CColor& _color) override
        {
            // Only changes are logged. The colour starts white, so setting white first writes
            // nothing.
            if (_color == m_Color)
                return;
            m_Color = _color;
            char szR[32];
            std::snprintf(szR, sizeof(szR), "%g", static_cast<double>(_color.r));
            m_vecLog.push_back(std::string(m_Name.GetString()) + " color " + szR);
        }

    private:
        Base::CHierarchicalName m_Name;
        Base::CColor m_Color = Base::CColor::White();
        std::map<std::string, CRecordingAnimable*> m_Descendants;
        std::vector<std::string>& m_vecLog;
    };

    // A key that puts the joint at (x, 0, 0).
    inline Engine::CAnimationKey MakeKey(float _fTime, const std::string& _strJoint, float _fX)
    {
        Engine::CAnimationKey key;
        key.m_fTime = _fTime;
        key.m_JointName = Base::CHierarchicalName(_strJoint);
        // Starts from identity and then sets m12 to x, the value CRecordingAnimable logs for the
        // pose.
        key.m_mTransformation = Maths::CMatrix::Identity();
        key.m_mTransformation.m12 = _fX;
        return key;
    }

    inline Engine::CAnimationMessage MakeMessage(float _fTime, std::int32_t _iTypeId,
                                                 std::vector<Base::CString> _vecParams = {})
    {
        Engine::CAnimationMessage message;
        message.m_fTime = _fTime;
        message.m_iTypeId = _iTypeId;
        message.m_ParamArray = std::move(_vecParams);
        return message;
    }

    // A handler of the type that logs "<name> <first parameter>" for every
    // message it executes.
    class CLoggingHandler : public Engine::CAnimationMessageHandler
    {
    public:
        CLoggingHandler(std::int32_t _iTypeId, const char* _szName, std::vector<std::string>& _vecLog)
            : CAnimationMessageHandler(_iTypeId), m_strName(_szName), m_vecLog(_vecLog)
        {
        }
        const Base::CString& GetName() const override { return m_strName; }
        void Execute(const Engine::CAnimationMessage& _message) override
        {
            // With no parameters, the logged line is the name followed by a single space.
            m_vecLog.push_back(std::string(m_strName) + " " +
                               (_message.m_ParamArray.empty() ? std::string() : std::string(_message.m_ParamArray[0])));
        }
        // Does nothing, so messages routed to this handler need no resource.
        void PreProcess(Engine::CAnimationMessage&) override {}

    private:
        Base::CString m_strName;
        std::vector<std::string>& m_vecLog;
    };

    // A sound player that logs every Play as "play <sound name> <loop>
    // <fade-in>" and plays nothing.
    class CFakeSoundPlayer : public Engine::CSoundPlayer
    {
    public:
        explicit CFakeSoundPlayer(std::vector<std::string>& _vecLog) : m_vecLog(_vecLog) {}
        Engine::CSoundTrack* Play(const Engine::CTypedResourceHandle<Engine::CSound>& _hSound, bool _bLoop,
                                  float _fFadeIn) override
        {
            char szFade[32];
            std::snprintf(szFade, sizeof(szFade), "%g", static_cast<double>(_fFadeIn));
            // Dereferences the handle, so the sound must be valid. The fade-in is printed with %g,
            // which turns 0 into "0".
            m_vecLog.push_back("play " + std::string(_hSound->GetName()) + (_bLoop ? " loop " : " once ") + szFade);
            // No track is created, so callers of both methods get nullptr.
            return nullptr;
        }
        Engine::CSoundTrack* CreateTrack(const Engine::CTypedResourceHandle<Engine::CSound>&) override
        {
            return nullptr;
        }

    private:
        std::vector<std::string>& m_vecLog;
    };
}
