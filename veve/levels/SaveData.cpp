/*
 * Reads and writes CSaveData as a KVS chunk tree: a root holding NAME, TIMP, LVLS with one child
 * per level record keyed by its level key, ACHU with one empty child per unlocked achievement CRC,
 * OPTN and STAT. CheckFile tests a whole file's bytes first, from header to tree, and returns the
 * first problem as text. Load takes every chunk through OpenChunk, so a missing chunk is passed
 * over silently and a damaged or short one is reported, marked and skipped. The saver writes each
 * chunk at the size the loader expects, padding with zeros.
 */
#include "veve/levels/SaveData.h"

#include "base/CRC32.h"
#include "base/Logger.h"
#include "base/PosixPath.h"
#include "base/StreamReader.h"
#include "base/StreamWriter.h"
#include "engine/resources/AhsDataSupport.h"
#include "engine/resources/KvsChunk.h"
#include "engine/resources/KvsTree.h"
#include "engine/resources/LoaderSupport.h"
#include "engine/resources/ResourceFileHeader.h"
#include "engine/resources/ResourceManager.h"

#include <algorithm>
#include <string>

namespace Orx
{
    namespace
    {
        using Engine::CKvsChunk;

        // Each ID is made from its four characters; the loader and the saver share them, so a
        // change here changes both sides.
        constexpr std::uint32_t s_uNameID = CKvsChunk::MakeID("NAME");
        constexpr std::uint32_t s_uTimeID = CKvsChunk::MakeID("TIMP");
        constexpr std::uint32_t s_uLevelsID = CKvsChunk::MakeID("LVLS");
        constexpr std::uint32_t s_uAchievementsID = CKvsChunk::MakeID("ACHU");
        constexpr std::uint32_t s_uOptionsID = CKvsChunk::MakeID("OPTN");
        constexpr std::uint32_t s_uStatsID = CKvsChunk::MakeID("STAT");

        constexpr std::uint32_t s_uTimeSize = 4;
        // The written fields take 24 bytes by their types (best score, four 16-bit counts, the
        // 64-bit reserved pair, cycle count), and 16 bytes of padding bring a record to 40.
        constexpr std::uint32_t s_uRecordSize = 40;
        constexpr std::uint32_t s_uRecordPadding = 16;
        constexpr std::uint32_t s_uOptionsSize = 24;
        constexpr std::uint32_t s_uStatsSize = 56;
        // What the loader reads of "OPTN" and "STAT"; the rest is padding.
        constexpr std::uint32_t s_uOptionsUsed = 9;
        // So the saver pads OPTN with 24 - 9 = 15 zero bytes and STAT with 56 - 16 = 40.
        constexpr std::uint32_t s_uStatsUsed = 16;

        Base::CString Number(std::uint32_t _uValue)
        {
            return Base::CString(std::to_string(_uValue));
        }

        // In blocks: a save is mostly padding, and a byte at a time made
        // padding most of a save's time.
        void WriteZeros(Base::CStreamWriter& _writer, std::uint32_t _uCount)
        {
            // Static so the 4096 zero bytes exist once; 5000 bytes go out as 4096 then 904, and 0
            // writes nothing.
            static const std::uint8_t s_auZeros[4096] = {};
            while (_uCount > 0)
            {
                const std::uint32_t uBlock = std::min<std::uint32_t>(_uCount, sizeof(s_auZeros));
                _writer.WriteBlock(s_auZeros, uBlock);
                _uCount -= uBlock;
            }
        }

        // As the data loaders report, "<file>: <text>", with the save's path
        // as it lies on disk, and kept for the error blocks as theirs are;
        // within the load's bound, as many as theirs (every level record
        // may be damaged).
        void ReportDamage(CSaveData& _data, const Base::CString& _strText)
        {
            // Marked damaged before the bound check, so a report that a bound with a zero count
            // drops still marks the data.
            _data.m_bDamaged = true;
            Engine::CDataErrorBound* pBound = Engine::CDataErrorBound::Find(_data);
            if (pBound && !pBound->Count())
                return;
            // Logged at level 2 under the loader's log systems mask, then kept on the data.
            Base::CLogger::GetInstance().Log(Base::ToOsPath(_data.GetName()) + ": " + _strText, 2,
                                             Engine::GetLoaderResourceManager().GetLogSystemsMask());
            Engine::KeepDataError(_data, _strText);
        }

        // The chunk's reader at its first byte, or null when the chunk is
        // missing, was damaged when read or is shorter than _uSize; the last
        // two are reported with the file and mark the data damaged.
        Base::CStreamReader* OpenChunk(CSaveData& _data, CKvsChunk* _pChunk, std::uint32_t _uSize,
                                       const Base::CString& _strWhat)
        {
            // A missing chunk is not damage: no report and no mark.
            if (!_pChunk)
                return nullptr;
            if (!_pChunk->IsValid())
            {
                ReportDamage(_data, _strWhat + " is damaged and was skipped");
                return nullptr;
            }
            if (_pChunk->GetDataSize() < _uSize)
            {
                // A 30-byte level record, for instance, is reported as holding 30 bytes instead of
                // 40.
                ReportDamage(_data, _strWhat + " holds " + Number(_pChunk->GetDataSize()) + " bytes instead of " +
                                        Number(_uSize) + " and was skipped");
                return nullptr;
            }
            // Set only for a chunk actually opened; Load clears it first.
            _data.m_bAnyChunkRead = true;
            Base::CStreamReader& reader = _pChunk->GetReader();
            // Rewound so the read starts at the chunk's first byte whatever was read from it
            // before.
            reader.Seek(0);
            return &reader;
        }

        Base::CString ChunkText(std::uint32_t _uID)
        {
            return "chunk '" + Engine::ChunkIdText(_uID) + "'";
        }

        void ReadLevels(CSaveData& _data, CKvsChunk& _levels)
        {
            for (CKvsChunk* pChild = _levels.GetFirstChild(); pChild; pChild = pChild->GetNextSibling())
            {
                Base::CStreamReader* pReader =
                    OpenChunk(_data, pChild, s_uRecordSize, "level record " + Number(pChild->GetID()));
                if (!pReader)
                    continue;
                CLevelRecord record;
                // The level key is the child's ID, not part of its bytes.
                record.m_uLevelKey = pChild->GetID();
                CLevelInfo::CResults& results = record.m_Results;
                // Fields come in file order, not struct order: best score first, then play, won,
                // gold and lost counts; the saver writes the same order.
                std::uint64_t uReserved = 0;
                *pReader >> results.m_uBestScore >> results.m_uPlayCount >> results.m_uWonCount >>
                    results.m_uGoldCount >> results.m_uLostCount >> uReserved >> results.m_uBestCycleCount;
                // The 64-bit word splits low half first: 0x0000000200000001 gives 1 then 2, the
                // inverse of the saver's packing.
                results.m_auReserved[0] = static_cast<std::uint32_t>(uReserved);
                results.m_auReserved[1] = static_cast<std::uint32_t>(uReserved >> 32);
                _data.m_LevelRecords.push_back(record);
            }
        }
    }

    // Back to the defaults, with both volumes at 1 and every list empty.
    void CSaveData::Reset()
    {
        m_strProfileName.clear();
        m_uTimeValue = 0;
        m_LevelRecords.clear();
        m_UnlockedAchievements.clear();
        m_uPlayTime = 0;
        m_uSecondTimeValue = 0;
        m_fMusicVolume = 1.0f;
        m_fEffectsVolume = 1.0f;
        m_uCasualMode = 0;
        m_uCogCount = 0;
        m_bDamaged = false;
        m_bAnyChunkRead = false;
    }

    // See the header: damaged parts are skipped, never fatal.
    void CKvsSaveLoader::Load(const Engine::CResourceHandle& _handle, Base::CStreamReader& _reader,
                              std::uint32_t _uSize)
    {
        (void)_uSize;
        // No type check is made here, so the handle must hold CSaveData. Load does not reset the
        // data: fields of a missing or skipped chunk keep their previous values, and level records
        // and achievements are appended.
        Engine::CTypedResourceHandle<CSaveData> hData = Engine::CTypedResourceHandle<CSaveData>::CastUnchecked(_handle);
        CSaveData* pData = hData.Get();
        if (!pData)
            return;

        Engine::CKvsTree tree;
        tree.CreateRoot(0);
        tree.Read(_reader);
        CKvsChunk* pRoot = tree.GetRoot();
        // Cleared before any chunk is opened, so afterwards it tells whether this load read
        // anything.
        pData->m_bAnyChunkRead = false;
        // A damaged root is reported, but its children are still tried one by one.
        if (!pRoot->IsValid())
            ReportDamage(*pData, "the chunk tree is damaged or cut short");

        // Minimum size 0, so a NAME of any length opens; an empty chunk leaves the name empty.
        if (Base::CStreamReader* pReader = OpenChunk(*pData, pRoot->FindChild(s_uNameID), 0, ChunkText(s_uNameID)))
        {
            pData->m_strProfileName.clear();
            if (pRoot->FindChild(s_uNameID)->GetDataSize() > 0)
                *pReader >> pData->m_strProfileName;
        }
        if (Base::CStreamReader* pReader =
                OpenChunk(*pData, pRoot->FindChild(s_uTimeID), s_uTimeSize, ChunkText(s_uTimeID)))
            *pReader >> pData->m_uTimeValue;
        CKvsChunk* pLevels = pRoot->FindChild(s_uLevelsID);
        // Opened only to vet the LVLS chunk itself; its children are vetted one by one in
        // ReadLevels.
        if (OpenChunk(*pData, pLevels, 0, ChunkText(s_uLevelsID)))
            ReadLevels(*pData, *pLevels);
        CKvsChunk* pAchievements = pRoot->FindChild(s_uAchievementsID);
        if (OpenChunk(*pData, pAchievements, 0, ChunkText(s_uAchievementsID)))
        {
            for (CKvsChunk* pChild = pAchievements->GetFirstChild(); pChild; pChild = pChild->GetNextSibling())
            {
                // An achievement child carries no bytes; its ID is the stored name CRC.
                if (OpenChunk(*pData, pChild, 0, "achievement " + Number(pChild->GetID())))
                    pData->m_UnlockedAchievements.push_back(pChild->GetID());
            }
        }
        // Effects volume before music, matching the saver's order.
        if (Base::CStreamReader* pReader =
                OpenChunk(*pData, pRoot->FindChild(s_uOptionsID), s_uOptionsUsed, ChunkText(s_uOptionsID)))
            *pReader >> pData->m_fEffectsVolume >> pData->m_fMusicVolume >> pData->m_uCasualMode;
        // Read after TIMP, so a readable STAT overwrites the time value TIMP gave.
        if (Base::CStreamReader* pReader =
                OpenChunk(*pData, pRoot->FindChild(s_uStatsID), s_uStatsUsed, ChunkText(s_uStatsID)))
            *pReader >> pData->m_uTimeValue >> pData->m_uSecondTimeValue >> pData->m_uPlayTime;
    }

    Base::CString CKvsSaveLoader::CheckFile(const Base::CBuffer& _bytes)
    {
        // Checks run in the order header, version, data length, data CRC, tree, and the first
        // failure's text is returned.
        Base::CBuffer whole(_bytes);
        Base::CStreamReader reader(&whole);
        Engine::CResourceFileHeader header(true);
        Base::CString strError;
        if (!header.TryRead(reader, strError))
            return "its header cannot be read (" + strError + ")";
        if (header.GetDataVersion() != s_uVersion)
            return "its version is " + Number(header.GetDataVersion()) + " instead of " + Number(s_uVersion);
        const std::uint32_t uStart = reader.GetPosition();
        // Zero when the header reaches past the end, so the subtraction cannot wrap.
        const std::uint32_t uDataSize = whole.GetSize() > uStart ? whole.GetSize() - uStart : 0;
        // A header announcing 1000 bytes before 990 actual bytes gives "announces 1000 bytes of
        // data, but 990 follow".
        if (header.GetDataLength() != uDataSize)
            return "its header announces " + Number(header.GetDataLength()) + " bytes of data, but " +
                   Number(uDataSize) + " follow";
        if (Base::CCRC32(whole.GetData() + uStart, uDataSize) != header.GetDataCRC())
            return "its data CRC does not match";
        // A buffer of just the data, so the tree reads from its position 0 and its damage is
        // described against uDataSize.
        Base::CBuffer data(whole.GetData() + uStart, uDataSize);
        Base::CStreamReader dataReader(&data);
        Engine::CKvsTree tree;
        tree.CreateRoot(0);
        tree.Read(dataReader);
        return tree.DescribeDamage(uDataSize);
    }

    // Ends the program when the application has no resource manager.
    void CKvsSaveLoader::CreateResource(Engine::CResourceHandle& _handle, const Base::CString& _strName)
    {
        _handle = Engine::GetLoaderResourceManager().GetOrCreateResource<CSaveData>(_strName);
    }

    bool CKvsSaveSaver::Save(const Engine::CResourceHandle& _handle, Base::CStreamWriter& _writer)
    {
        // No type check; without data the static defaults are written, so a save always has every
        // chunk.
        Engine::CTypedResourceHandle<CSaveData> hData = Engine::CTypedResourceHandle<CSaveData>::CastUnchecked(_handle);
        static const CSaveData s_Defaults;
        const CSaveData& data = hData.Get() ? *hData.Get() : s_Defaults;

        Engine::CKvsTree tree;
        tree.CreateRoot(0);
        CKvsChunk* pRoot = tree.GetRoot();
        // Every chunk is added with CRC 0.
        const Base::CCRC32 noCRC(0u);

        pRoot->AddChild(s_uNameID, noCRC)->GetWriter() << data.m_strProfileName;
        pRoot->AddChild(s_uTimeID, noCRC)->GetWriter() << data.m_uTimeValue;

        CKvsChunk* pLevels = pRoot->AddChild(s_uLevelsID, noCRC);
        for (const CLevelRecord& record : data.m_LevelRecords)
        {
            const CLevelInfo::CResults& results = record.m_Results;
            const std::uint64_t uReserved = static_cast<std::uint64_t>(results.m_auReserved[0]) |
                                            (static_cast<std::uint64_t>(results.m_auReserved[1]) << 32);
            // Each record is a child of LVLS keyed by its level key.
            Base::CStreamWriter& writer = pLevels->AddChild(record.m_uLevelKey, noCRC)->GetWriter();
            writer << results.m_uBestScore << results.m_uPlayCount << results.m_uWonCount << results.m_uGoldCount
                   << results.m_uLostCount << uReserved << results.m_uBestCycleCount;
            // Pads the 24 field bytes to the 40 the loader asks for.
            WriteZeros(writer, s_uRecordPadding);
        }

        CKvsChunk* pAchievements = pRoot->AddChild(s_uAchievementsID, noCRC);
        for (const std::uint32_t uAchievement : data.m_UnlockedAchievements)
            pAchievements->AddChild(uAchievement, noCRC);

        Base::CStreamWriter& options = pRoot->AddChild(s_uOptionsID, noCRC)->GetWriter();
        options << data.m_fEffectsVolume << data.m_fMusicVolume << data.m_uCasualMode;
        WriteZeros(options, s_uOptionsSize - s_uOptionsUsed);

        Base::CStreamWriter& stats = pRoot->AddChild(s_uStatsID, noCRC)->GetWriter();
        stats << data.m_uTimeValue << data.m_uSecondTimeValue << data.m_uPlayTime;
        WriteZeros(stats, s_uStatsSize - s_uStatsUsed);

        return tree.Write(_writer);
    }
}
