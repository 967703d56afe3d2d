/*
 * Turns master file data to and from a KVS tree. Load reads the whole tree into a fresh root, then
 * hands the 'CRCS' and 'NMES' children to ReadEntries and ReadNames, which append to the
 * resource's lists. Save fills the same two chunks from those lists and writes the tree. Both
 * sides share the chunk ids and the eight-byte entry layout, with the name CRC before the data
 * CRC.
 */
#include "engine/resources/MasterFileLoader.h"

#include "base/Assert.h"
#include "base/CRC32.h"
#include "base/FileName.h"
#include "base/StreamReader.h"
#include "base/StreamWriter.h"
#include "engine/resources/KvsChunk.h"
#include "engine/resources/KvsTree.h"
#include "engine/resources/LoaderSupport.h"
#include "engine/resources/MasterFileData.h"
#include "engine/resources/ResourceHandle.h"
#include "engine/resources/ResourceManager.h"

#include <vector>

namespace Engine
{
    namespace
    {
        constexpr std::uint32_t s_uCRCsID = CKvsChunk::MakeID("CRCS");
        constexpr std::uint32_t s_uNamesID = CKvsChunk::MakeID("NMES");
        // A name CRC and a data CRC.
        constexpr std::uint32_t s_uEntrySize = 8;

        void ReadEntries(CKvsChunk& _chunk, CMasterFileData& _masterFile)
        {
            Base::CStreamReader& reader = _chunk.GetReader();
            // Reading always starts at the beginning of the chunk's data, wherever the reader
            // stood before.
            reader.Seek(0);
            // Only whole entries: a cut one would list a name under a CRC
            // made of whatever follows, and could refuse a sound file.
            const std::uint32_t uEntries = _chunk.GetDataSize() / s_uEntrySize;
            // For example, 20 bytes of data give 2 entries and leave the last 4 bytes unread.
            for (std::uint32_t i = 0; i < uEntries; ++i)
            {
                std::uint32_t uNameCRC = 0;
                std::uint32_t uDataCRC = 0;
                reader >> uNameCRC >> uDataCRC;
                _masterFile.GetNameCRCs().push_back(Base::CCRC32(uNameCRC));
                _masterFile.GetDataCRCs().push_back(Base::CCRC32(uDataCRC));
            }
        }

        // Reports a name that is not a valid file name (not fatal) and then
        // keeps no names at all: the list must stay parallel to the CRCs.
        void ReadNames(CKvsChunk& _chunk, CMasterFileData& _masterFile)
        {
            Base::CStreamReader& reader = _chunk.GetReader();
            reader.Seek(0);
            // The loop measures the bytes consumed from here, so it ends after exactly the chunk's
            // data size.
            const std::uint32_t uStart = reader.GetPosition();
            const std::uint32_t uSize = _chunk.GetDataSize();
            std::vector<Base::CFileName> names;
            while (reader.GetPosition() - uStart < uSize)
            {
                const std::uint32_t uBefore = reader.GetPosition();
                Base::CString strName;
                reader >> strName;
                // Without this check, a read that takes no bytes would loop forever.
                if (reader.GetPosition() == uBefore)
                    break;
                if (!Base::Verify(Base::CFileName::IsValidText(strName), "Base::CFileName::IsValidText(strName)",
                                  "Master file name list ignored: '" + strName + "' is not a valid file name"))
                    return;
                names.emplace_back(strName);
            }
            // Names go in only after every one has passed, so a bad name leaves the list as it
            // was.
            for (Base::CFileName& name : names)
                _masterFile.GetFileNames().push_back(name);
        }
    }

    // Never fails; see the header for what damaged chunks leave.
    void CKvsMasterFileLoader::Load(const CResourceHandle& _handle, Base::CStreamReader& _reader, std::uint32_t _uSize)
    {
        (void)_uSize;
        CTypedResourceHandle<CMasterFileData> hMasterFile = CTypedResourceHandle<CMasterFileData>::CastUnchecked(_handle);
        // With no object behind the handle, nothing is read and the stream is left as it stands.
        if (!hMasterFile.Get())
            return;

        CKvsTree tree;
        tree.CreateRoot(0);
        // The result is not needed: the root came from CreateRoot just above, and damaged chunks
        // are left to the validity checks below.
        tree.Read(_reader);
        CKvsChunk* pRoot = tree.GetRoot();

        CKvsChunk* pCRCs = pRoot->FindChild(s_uCRCsID);
        // A chunk that failed its checks is skipped whole rather than read in part.
        if (pCRCs && pCRCs->IsValid())
            ReadEntries(*pCRCs, *hMasterFile);
        CKvsChunk* pNames = pRoot->FindChild(s_uNamesID);
        if (pNames && pNames->IsValid())
            ReadNames(*pNames, *hMasterFile);
    }

    // Ends the program when the application has no resource manager.
    void CKvsMasterFileLoader::CreateResource(CResourceHandle& _handle, const Base::CString& _strName)
    {
        _handle = GetLoaderResourceManager().GetOrCreateResource<CMasterFileData>(_strName);
    }

    bool CKvsMasterFileSaver::Save(const CResourceHandle& _handle, Base::CStreamWriter& _writer)
    {
        CTypedResourceHandle<CMasterFileData> hMasterFile = CTypedResourceHandle<CMasterFileData>::CastUnchecked(_handle);
        // Static empty lists give the references below something to bind to when the handle holds
        // no object.
        static const std::vector<Base::CCRC32> s_NoCRCs;
        static const std::vector<Base::CFileName> s_NoNames;
        CMasterFileData* pMasterFile = hMasterFile.Get();
        const std::vector<Base::CCRC32>& nameCRCs = pMasterFile ? pMasterFile->GetNameCRCs() : s_NoCRCs;
        const std::vector<Base::CCRC32>& dataCRCs = pMasterFile ? pMasterFile->GetDataCRCs() : s_NoCRCs;
        const std::vector<Base::CFileName>& names = pMasterFile ? pMasterFile->GetFileNames() : s_NoNames;

        CKvsTree tree;
        tree.CreateRoot(0);
        CKvsChunk* pRoot = tree.GetRoot();

        // The CRC given here does not reach the file, because Write recomputes every stored CRC.
        CKvsChunk* pCRCs = pRoot->AddChild(s_uCRCsID, Base::CCRC32(0u));
        Base::CStreamWriter& crcWriter = pCRCs->GetWriter();
        // Only pairs present in both lists are written; 3 name CRCs and 2 data CRCs give 2
        // entries.
        for (std::size_t i = 0; i < nameCRCs.size() && i < dataCRCs.size(); ++i)
            crcWriter << nameCRCs[i].GetValue() << dataCRCs[i].GetValue();

        // With no object both lists are empty and so match, and an empty 'NMES' chunk is still
        // written.
        if (names.size() == nameCRCs.size())
        {
            CKvsChunk* pNames = pRoot->AddChild(s_uNamesID, Base::CCRC32(0u));
            Base::CStreamWriter& nameWriter = pNames->GetWriter();
            for (const Base::CFileName& name : names)
                nameWriter << name.GetFullFileName();
        }
        return tree.Write(_writer);
    }
}
