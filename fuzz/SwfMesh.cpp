// Fuzz target: the SWF mesh parser over a whole file, then every question
// the skin builders ask of it (placements, rectangles, names, images, the
// clip trees).
#include "fuzz/FuzzSupport.h"

#include "base/Buffer.h"
#include "base/Stream.h"
#include "base/TypeInfo.h"
#include "engine/swf/SwfMeshParser.h"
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
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* _pData, std::size_t _uSize)
{
    Fuzz::Run([&] {
        CInputStream stream(_pData, _uSize);
        Engine::Swf::CSwfStreamReader reader(&stream, "fuzz.swf");
        Engine::Swf::CSwfMeshParser parser;
        if (!parser.ParseTags(reader))
            return;
        std::vector<Engine::Swf::CSwfMeshParser::SPlacement> vecPlacements;
        std::vector<Maths::CRect<float>> vecRects;
        std::vector<Base::CHierarchicalName> vecNames;
        std::vector<Engine::Swf::CSwfImageData> vecImages;
        parser.GetShapePlacements(vecPlacements);
        parser.GetShapeRects(vecRects);
        parser.GetShapeNames(vecNames);
        if (vecPlacements.size() != vecRects.size() || vecRects.size() != vecNames.size())
            __builtin_trap();
        parser.FindPartImage(vecImages);
        Engine::Swf::CNameNode names;
        Engine::Swf::CTransformationNode transformations;
        parser.BuildNodeTree(names, transformations);
        names.DestroyAllChildren();
        transformations.DestroyAllChildren();
    });
    return 0;
}
