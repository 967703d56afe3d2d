// Fuzz target: the SWF mesh parser over a whole file, then every question
// the skin builders ask of it (placements, rectangles, names, images, the
// clip trees).
#include "fuzz/FuzzSupport.h"

#include "engine/swf/SwfMeshParser.h"
#include "engine/swf/SwfStreamReader.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* _pData, std::size_t _uSize)
{
    Fuzz::Run([&] {
        Fuzz::CInputStream stream(_pData, _uSize);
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
