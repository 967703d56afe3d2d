/*
 * Keeps the master file as parallel lists, looked up by a linear search on the CRC of a file's
 * full name; Set and Add grow the name-CRC and data-CRC lists together but never the file-name
 * list.
 */
#include "engine/resources/MasterFileData.h"

namespace Engine
{
    namespace
    {
        Base::CCRC32 KeyOf(const Base::CFileName& _fileName)
        {
            const Base::CString strName = _fileName.GetFullFileName();
            // The CRC covers the name's characters only, so names that differ only in case get
            // different keys.
            return Base::CCRC32(strName.data(), strName.GetLength());
        }
    }

    Base::CCRC32 CMasterFileData::GetDataCRC(const Base::CFileName& _fileName) const
    {
        const std::size_t index = Find(KeyOf(_fileName));
        return index < m_DataCRCs.size() ? m_DataCRCs[index] : Base::CCRC32();
    }

    void CMasterFileData::Set(const Base::CFileName& _fileName, const Base::CCRC32& _dataCRC)
    {
        const Base::CCRC32 key = KeyOf(_fileName);
        const std::size_t index = Find(key);
        if (index < m_DataCRCs.size())
        {
            m_DataCRCs[index] = _dataCRC;
            return;
        }
        m_NameCRCs.push_back(key);
        m_DataCRCs.push_back(_dataCRC);
    }

    void CMasterFileData::Add(const Base::CFileName& _fileName, const Base::CCRC32& _dataCRC)
    {
        // Duplicates are kept; Find, and so GetDataCRC and Set, only ever reach the first one.
        m_NameCRCs.push_back(KeyOf(_fileName));
        m_DataCRCs.push_back(_dataCRC);
    }

    std::size_t CMasterFileData::Find(const Base::CCRC32& _key) const
    {
        for (std::size_t i = 0; i < m_NameCRCs.size(); ++i)
            if (m_NameCRCs[i] == _key)
                return i;
        return m_NameCRCs.size();
    }
}
