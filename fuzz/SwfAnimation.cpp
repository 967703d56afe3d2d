// Fuzz target: the SWF animation parser over a whole file, with the
// program's six animation message handlers preparing the labels' messages
// (the files they name are only queued).
#include "fuzz/FuzzSupport.h"

#include "base/Buffer.h"
#include "base/Stream.h"
#include "base/TypeInfo.h"
#include "engine/animation/AnimationMessageHandler.h"
#include "engine/animation/AnimationPlayer.h"
#include "engine/application/Application.h"
#include "engine/swf/SwfAnimationParser.h"
#include "engine/swf/SwfStreamReader.h"

#include <algorithm>
#include <vector>

namespace
{
    // The input as the file the importer would open.
    class CInputStream : public Base::CStream
    {
        BASE_DECLARE_TYPE(CInputStream, Base::CStream)
    public:
        CInputStream(const std::uint8_t* _pData, std::size_t _uSize) : m_pData(_pData), m_uSize(_uSize) {}

        std::uint32_t GetSize() override { return static_cast<std::uint32_t>(m_uSize); }
        std::uint32_t Write(const Base::CBuffer& _buffer) override { return _buffer.GetSize(); }
        void Read(Base::CBuffer& _buffer, std::uint32_t _uOffset, std::uint32_t _uLength) override
        {
            const std::size_t uCount = _uOffset < m_uSize ? std::min<std::size_t>(_uLength, m_uSize - _uOffset) : 0;
            _buffer = uCount ? Base::CBuffer(m_pData + _uOffset, static_cast<std::uint32_t>(uCount)) : Base::CBuffer();
            m_uPosition = _uOffset + static_cast<std::uint32_t>(uCount);
        }
        bool HasData() override { return m_uPosition < m_uSize; }

    private:
        const std::uint8_t* m_pData;
        std::size_t m_uSize;
    };

    // Reaches the application's animation player slot, which the start-up
    // fills in the program.
    struct CPlayerSlot : Engine::CApplication
    {
        static Engine::CAnimationPlayer* Engine::CApplication::*Slot() { return &CPlayerSlot::m_pAnimationPlayer; }
    };

    // The player of the running program, made once.
    Engine::CAnimationPlayer& Player()
    {
        static Engine::CAnimationPlayer* s_pPlayer = []
        {
            Engine::CAnimationPlayer* pPlayer = new Engine::CAnimationPlayer();
            pPlayer->AddHandler(new Engine::CPlaySoundHandler());
            pPlayer->AddHandler(new Engine::CPlayVfxHandler());
            pPlayer->AddHandler(new Engine::CImportHandler());
            pPlayer->AddHandler(new Engine::CSetAnimationHandler());
            pPlayer->AddHandler(new Engine::CDoEventHandler());
            pPlayer->AddHandler(new Engine::CDestroyHandler());
            return pPlayer;
        }();
        return *s_pPlayer;
    }
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* _pData, std::size_t _uSize)
{
    Fuzz::Run([&] {
        Fuzz::CEngine engine;
        Engine::CApplication::GetInstance()->*CPlayerSlot::Slot() = &Player();
        CInputStream stream(_pData, _uSize);
        Engine::Swf::CSwfStreamReader reader(&stream, "fuzz.swf");
        Engine::Swf::CSwfAnimationParser parser;
        if (!parser.ParseTags(reader))
            return;
        std::vector<Engine::CAnimationKey> vecKeys;
        std::vector<Engine::CAnimationMessage> vecMessages;
        parser.GetKeys(vecKeys);
        parser.GetMessages(vecMessages);
        for (std::size_t i = 1; i < vecKeys.size(); ++i)
            if (vecKeys[i].m_fTime < vecKeys[i - 1].m_fTime)
                __builtin_trap();
    });
    return 0;
}
