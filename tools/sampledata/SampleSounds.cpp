#include "tools/sampledata/SampleSounds.h"

#include "base/FileName.h"
#include "engine/sound/SoundMixData.h"
#include "tools/sampledata/SampleDataWriter.h"
#include "tools/sampledata/SampleTone.h"

#include <cstdint>
#include <iostream>
#include <string>
#include <vector>

namespace Tools
{
    namespace
    {
        CToneSpec Tone(float _fStartHz, float _fEndHz, float _fSeconds, float _fVolume, float _fNoise = 0.0f,
                       float _fOctave = 0.0f)
        {
            return CToneSpec{_fStartHz, _fEndHz, _fSeconds, _fVolume, _fNoise, _fOctave};
        }

        bool WriteNotes(CSampleDataWriter& _writer, const std::string& _strName, const std::vector<CNoteSpec>& _vNotes,
                        float _fSeconds)
        {
            std::vector<std::uint8_t> vFile;
            if (!EncodeNotes(_vNotes, _fSeconds, vFile))
            {
                std::cerr << "hm_sampledata: cannot encode " << _strName << '\n';
                return false;
            }
            return _writer.WriteBytes(_strName, vFile);
        }

        // The frequency of a note, in semitones from the A at 440 Hz.
        float Note(int _iSemitones)
        {
            float fHz = 440.0f;
            for (int i = 0; i < _iSemitones; ++i)
                fHz *= 1.0594631f;
            for (int i = 0; i > _iSemitones; --i)
                fHz /= 1.0594631f;
            return fHz;
        }

        // A soft tune on a steady bass, of whole bars, so that its loop
        // joins without a gap: the melody's semitones (a value below -40 is
        // a rest), one a beat.
        std::vector<CNoteSpec> Tune(const std::vector<int>& _vMelody, const std::vector<int>& _vBass, float _fBeat)
        {
            std::vector<CNoteSpec> vNotes;
            for (std::size_t i = 0; i < _vMelody.size(); ++i)
            {
                if (_vMelody[i] > -40)
                    vNotes.push_back({_fBeat * static_cast<float>(i),
                                      Tone(Note(_vMelody[i]), Note(_vMelody[i]), _fBeat * 0.9f, 0.22f, 0.0f, 0.3f)});
            }
            for (std::size_t i = 0; i < _vBass.size(); ++i)
                vNotes.push_back({_fBeat * 4.0f * static_cast<float>(i),
                                  Tone(Note(_vBass[i]), Note(_vBass[i]), _fBeat * 3.9f, 0.18f)});
            return vNotes;
        }

        bool MakeMusic(CSampleDataWriter& _writer)
        {
            const float fBeat = 0.3f;
            const std::vector<int> vMenuMelody = {3, 7, 10, 7, 5, 8, 12, 8, 3, 7, 10, 15, 12, 10, 7, -99};
            const std::vector<int> vMenuBass = {-21, -16, -21, -14};
            const std::vector<int> vFarmMelody = {10, 12, 14, 10, 15, 14, 12, -99, 10, 12, 14, 17, 15, 14, 12, -99};
            const std::vector<int> vFarmBass = {-14, -9, -14, -7};
            return WriteNotes(_writer, SampleSounds::MenuMusic, Tune(vMenuMelody, vMenuBass, fBeat), fBeat * 16.0f) &&
                   WriteNotes(_writer, SampleSounds::FarmMusic, Tune(vFarmMelody, vFarmBass, fBeat), fBeat * 16.0f);
        }

        // Both music tracks quieter than the effects, as music, one of each
        // at a time.
        void SaveMix(CSampleDataWriter& _writer)
        {
            const auto hMix = _writer.Resource<Engine::CSoundMixData>(SampleSounds::Mix);
            for (const char* szMusic : {SampleSounds::MenuMusic, SampleSounds::FarmMusic})
            {
                Engine::CSoundMixEntry entry;
                entry.m_fVolume = 0.35f;
                entry.m_uMaxInstance = 1;
                entry.m_eType = Engine::SoundType::Music;
                hMix->SetEntry(Base::CFileName(szMusic).GetFullFileName(), entry);
            }
            hMix->SetReady();
            _writer.Save(hMix, SampleSounds::Mix);
        }
    }

    bool MakeSounds(CSampleDataWriter& _writer)
    {
        const std::vector<std::pair<const char*, std::vector<CNoteSpec>>> effects = {
            // Marvin's answer to an order: a short soft tick.
            {SampleSounds::TicOrder, {{0.0f, Tone(1200.0f, 1500.0f, 0.04f, 0.15f)}}},
            // A tool in hand: two quick rising notes.
            {SampleSounds::PickUp, {{0.0f, Tone(520.0f, 560.0f, 0.07f, 0.3f)}, {0.07f, Tone(780.0f, 840.0f, 0.09f, 0.3f)}}},
            // Seeds into the earth: a soft dry rustle falling in pitch.
            {SampleSounds::Sow, {{0.0f, Tone(300.0f, 180.0f, 0.25f, 0.35f, 0.6f)}}},
            // Water: a longer hiss with a bubbling rise.
            {SampleSounds::Water,
             {{0.0f, Tone(900.0f, 600.0f, 0.45f, 0.25f, 0.85f)}, {0.05f, Tone(400.0f, 900.0f, 0.3f, 0.12f)}}},
            // A crop pulled out: a pop that drops.
            {SampleSounds::Harvest, {{0.0f, Tone(700.0f, 220.0f, 0.16f, 0.4f, 0.1f)}}},
            // Into a machine: a low thunk.
            {SampleSounds::PutIn, {{0.0f, Tone(180.0f, 110.0f, 0.14f, 0.45f, 0.15f)}}},
            // Out of a machine: a quick upward swoop.
            {SampleSounds::TakeOut, {{0.0f, Tone(330.0f, 880.0f, 0.15f, 0.3f, 0.0f, 0.3f)}}},
            // A delivery: a bright two-note coin.
            {SampleSounds::Deliver,
             {{0.0f, Tone(988.0f, 988.0f, 0.08f, 0.3f, 0.0f, 0.4f)}, {0.08f, Tone(1319.0f, 1319.0f, 0.25f, 0.3f, 0.0f, 0.4f)}}},
            // A delivery thrown away: two low, buzzing notes falling.
            {SampleSounds::Discard,
             {{0.0f, Tone(220.0f, 200.0f, 0.16f, 0.35f, 0.25f)}, {0.2f, Tone(165.0f, 110.0f, 0.3f, 0.35f, 0.25f)}}},
            // A juice ready: a bell.
            {SampleSounds::JuiceReady, {{0.0f, Tone(1568.0f, 1568.0f, 0.35f, 0.25f, 0.0f, 0.5f)}}},
            // A button: a crisp click.
            {SampleSounds::Click, {{0.0f, Tone(2000.0f, 1400.0f, 0.03f, 0.3f, 0.3f)}}},
            // A won level: a rising major arpeggio.
            {SampleSounds::Win,
             {{0.0f, Tone(523.0f, 523.0f, 0.15f, 0.3f, 0.0f, 0.3f)},
              {0.15f, Tone(659.0f, 659.0f, 0.15f, 0.3f, 0.0f, 0.3f)},
              {0.3f, Tone(784.0f, 784.0f, 0.15f, 0.3f, 0.0f, 0.3f)},
              {0.45f, Tone(1047.0f, 1047.0f, 0.4f, 0.3f, 0.0f, 0.3f)}}},
            // A lost level: a falling sad line.
            {SampleSounds::Lose,
             {{0.0f, Tone(392.0f, 392.0f, 0.3f, 0.3f)},
              {0.3f, Tone(370.0f, 370.0f, 0.3f, 0.3f)},
              {0.6f, Tone(349.0f, 300.0f, 0.8f, 0.3f)}}}};
        for (const auto& effect : effects)
        {
            if (!WriteNotes(_writer, effect.first, effect.second, 0.0f))
                return false;
        }
        if (!MakeMusic(_writer))
            return false;
        SaveMix(_writer);
        return true;
    }
}
