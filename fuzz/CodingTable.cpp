// Fuzz target: the coding table's Decode. The first byte chooses the
// alphabet's size (2 to 255 characters: the base-64 ones first, then every
// other byte but 0) and the room given for the result; the rest is the text.
#include "fuzz/FuzzSupport.h"

#include "base/CodingTable.h"

#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* _pData, std::size_t _uSize)
{
    if (_uSize == 0)
        return 0;
    Fuzz::Run([&] {
        std::string strAll = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        for (int c = 1; c < 256; ++c)
            if (strAll.find(static_cast<char>(c)) == std::string::npos)
                strAll += static_cast<char>(c);
        const std::string strAlphabet = strAll.substr(0, 2u + _pData[0] % 254u);
        Base::CCodingTable table;
        if (table.SetCodingTable(strAlphabet.c_str()) == 0)
            return;
        const std::string strText(reinterpret_cast<const char*>(_pData + 1), _uSize - 1);
        const std::uint32_t uNeeded = table.GetDecodedSize(strText.c_str(), 1);
        // Exactly the room the result needs, or a little less or more.
        const std::uint32_t uCapacity = uNeeded + 2u - (_pData[0] & 3u) + 1u;
        std::vector<char> destination(uCapacity);
        table.Decode(destination.data(), uCapacity, strText.c_str());
    });
    return 0;
}
