#include "engine/animation/AnimationMessageHandler.h"

#include "base/Assert.h"
#include "base/FileName.h"
#include "engine/animation/AnimationPlayer.h"
#include "engine/application/Application.h"
#include "engine/resources/LoaderSupport.h"
#include "engine/resources/ResourceManager.h"
#include "engine/sound/Sound.h"
#include "engine/sound/SoundPlayer.h"

namespace Engine
{
    namespace
    {
        // Requests the file the first parameter names and keeps the handle
        // in the message. A name that gives no resource ends the program; so
        // does a text that is not a valid file name (the file-name check).
        void LoadFirstParameter(CAnimationMessage& _message)
        {
            const Base::CString& strFile = _message.m_ParamArray.front();
            _message.m_ResourceUsed = GetLoaderResourceManager().LoadResource(Base::CFileName(strFile));
            Base::VerifyFatal(_message.m_ResourceUsed.IsValidHandle(), "_pMessage->m_ResourceUsed.IsValidHandle()",
                              "Resource '" + strFile + "' referenced in animation message not found");
        }

        // Ends the program when pre-processing did not load the resource.
        void CheckPreProcessed(const CAnimationMessage& _message)
        {
            Base::VerifyFatal(_message.m_ResourceUsed.IsValidHandle(), "_message.m_ResourceUsed.IsValidHandle()",
                              "PreProcess has not been called");
        }
    }

    const Base::CString& CPlaySoundHandler::GetName() const
    {
        static const Base::CString s_strName("PlaySound");
        return s_strName;
    }

    // Ends the program when the sound was never loaded, or when the
    // message's resource is not a sound. Without a sound player nothing
    // plays.
    void CPlaySoundHandler::Execute(const CAnimationMessage& _message)
    {
        CheckPreProcessed(_message);
        CApplication* pApplication = CApplication::GetInstance();
        CSoundPlayer* pSoundPlayer = pApplication ? pApplication->GetSoundPlayer() : nullptr;
        if (!pSoundPlayer)
            return;
        pSoundPlayer->Play(CTypedResourceHandle<CSound>(_message.m_ResourceUsed), false, 0.0f);
    }

    // Ends the program for other than one parameter or a sound that cannot
    // be requested.
    void CPlaySoundHandler::PreProcess(CAnimationMessage& _message)
    {
        Base::VerifyFatal(_message.m_ParamArray.size() == 1, "_pMessage->m_ParamArray.GetSize() == 1",
                          "PlaySound message param should be <Relative Sound Path>");
        LoadFirstParameter(_message);
    }

    const Base::CString& CImportHandler::GetName() const
    {
        static const Base::CString s_strName("Import");
        return s_strName;
    }

    // Ends the program when the data was never loaded; the controller that
    // fired the message does the import.
    void CImportHandler::Execute(const CAnimationMessage& _message)
    {
        CheckPreProcessed(_message);
    }

    // Ends the program for fewer than two parameters or data that cannot be
    // requested.
    void CImportHandler::PreProcess(CAnimationMessage& _message)
    {
        Base::VerifyFatal(_message.m_ParamArray.size() >= 2, "_pMessage->m_ParamArray.GetSize() >= 2",
                          "Import message params should be <Data to import> <Leaf name to plug on><Unique Name for "
                          "the imported Skin>");
        if (_message.m_ParamArray.size() == 2)
            _message.m_ParamArray.push_back(Base::CString());
        LoadFirstParameter(_message);
    }

    const Base::CString& CDestroyHandler::GetName() const
    {
        static const Base::CString s_strName("Destroy");
        return s_strName;
    }

    void CDestroyHandler::Execute(const CAnimationMessage& _message)
    {
        (void)_message;
    }

    void CDestroyHandler::PreProcess(CAnimationMessage& _message)
    {
        (void)_message;
    }

    const Base::CString& CSetAnimationHandler::GetName() const
    {
        static const Base::CString s_strName("SetAnimation");
        return s_strName;
    }

    // Ends the program when the animation was never loaded; the controller
    // that fired the message plays it.
    void CSetAnimationHandler::Execute(const CAnimationMessage& _message)
    {
        CheckPreProcessed(_message);
    }

    // Ends the program without parameter or for an animation that cannot be
    // requested.
    void CSetAnimationHandler::PreProcess(CAnimationMessage& _message)
    {
        Base::VerifyFatal(_message.m_ParamArray.size() >= 1, "_pMessage->m_ParamArray.GetSize() >= 1",
                          "SetAnimation message param should be <Relative Animation Path><true/false for loop>"
                          "<true/false for destruction at the end><Name of the importedSkin>");
        if (_message.m_ParamArray.size() == 1)
            _message.m_ParamArray.push_back("false");
        if (_message.m_ParamArray.size() == 2)
            _message.m_ParamArray.push_back("true");
        if (_message.m_ParamArray.size() == 3)
            _message.m_ParamArray.push_back(Base::CString());
        LoadFirstParameter(_message);
    }

    const Base::CString& CDoEventHandler::GetName() const
    {
        static const Base::CString s_strName("DoEvent");
        return s_strName;
    }

    void CDoEventHandler::Execute(const CAnimationMessage& _message)
    {
        (void)_message;
    }

    void CDoEventHandler::PreProcess(CAnimationMessage& _message)
    {
        (void)_message;
    }

    const Base::CString& CPlayVfxHandler::GetName() const
    {
        static const Base::CString s_strName("PlayVfx");
        return s_strName;
    }

    // Ends the program when the effect data was never loaded; the game actor
    // listening to the skin starts the effect.
    void CPlayVfxHandler::Execute(const CAnimationMessage& _message)
    {
        CheckPreProcessed(_message);
    }

    // Ends the program without parameter, with more than three, or for
    // effect data that cannot be requested.
    void CPlayVfxHandler::PreProcess(CAnimationMessage& _message)
    {
        const std::size_t uCount = _message.m_ParamArray.size();
        Base::VerifyFatal(uCount >= 1 && uCount <= 3,
                          "_pMessage->m_ParamArray.GetSize() == 1 || _pMessage->m_ParamArray.GetSize() <= 3",
                          "Import message params should be PlayVfx <VFX Relative Path><Optional Layer><Optional "
                          "Depth>");
        LoadFirstParameter(_message);
    }

    void AddStandardHandlers(CAnimationPlayer& _player)
    {
        _player.AddHandler(new CPlaySoundHandler());
        _player.AddHandler(new CPlayVfxHandler());
        _player.AddHandler(new CImportHandler());
        _player.AddHandler(new CSetAnimationHandler());
        _player.AddHandler(new CDoEventHandler());
        _player.AddHandler(new CDestroyHandler());
    }
}
