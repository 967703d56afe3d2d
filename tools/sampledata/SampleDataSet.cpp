#include "tools/sampledata/SampleDataSet.h"

#include "engine/render/Material.h"
#include "engine/render/Texture.h"
#include "engine/resources/ResourceHandle.h"
#include "maths/Vector2D.h"
#include "tools/sampledata/SampleDataWriter.h"
#include "tools/sampledata/SampleImage.h"
#include "tools/sampledata/SampleTone.h"

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <string>
#include <vector>

namespace Tools
{
    namespace
    {
        bool WriteImage(CSampleDataWriter& _writer, const std::string& _strName, const CSampleImage& _image)
        {
            std::vector<std::uint8_t> vFile;
            if (!_image.EncodePng(vFile))
            {
                std::cerr << "hm_sampledata: cannot encode " << _strName << '\n';
                return false;
            }
            return _writer.WriteBytes(_strName, vFile);
        }

        bool WriteTone(CSampleDataWriter& _writer, const std::string& _strName, const CToneSpec& _spec)
        {
            std::vector<std::uint8_t> vFile;
            if (!EncodeTone(_spec, vFile))
            {
                std::cerr << "hm_sampledata: cannot encode " << _strName << '\n';
                return false;
            }
            return _writer.WriteBytes(_strName, vFile);
        }

        // The name a resource of the file has once the game loaded it: the
        // file's name with back slashes.
        std::string ResourceNameOf(std::string _strName)
        {
            std::replace(_strName.begin(), _strName.end(), '/', '\\');
            return _strName;
        }

        // The material that shows the whole of one generated texture.
        void SaveMaterial(CSampleDataWriter& _writer, const std::string& _strName, const std::string& _strTexture)
        {
            Engine::CResourceManager& manager = _writer.GetManager();
            const Engine::CTypedResourceHandle<Engine::CMaterial> hMaterial =
                manager.GetOrCreateResource<Engine::CMaterial>(ResourceNameOf(_strName).c_str());
            hMaterial->SetTexture(manager.GetOrCreateResource<Engine::CTexture>(ResourceNameOf(_strTexture).c_str()));
            hMaterial->SetUVMin(Maths::C2DVector<float>(0.0f, 0.0f));
            hMaterial->SetUVMax(Maths::C2DVector<float>(1.0f, 1.0f));
            _writer.Save(hMaterial, _strName);
        }

        bool MakeSounds(CSampleDataWriter& _writer)
        {
            // Marvin's answer to an order: a short rising blip.
            CToneSpec tic;
            tic.m_fStartHz = 660.0f;
            tic.m_fEndHz = 990.0f;
            tic.m_fSeconds = 0.08f;
            return WriteTone(_writer, "Data/Entities/Marvin/SFX/TicOrder.ogg", tic);
        }

        bool MakeArt(CSampleDataWriter& _writer)
        {
            // The ground under every level: a meadow that darkens downwards.
            CSampleImage ground(256, 256);
            ground.VerticalGradient(CRgba{120, 170, 80, 255}, CRgba{70, 120, 50, 255});
            if (!WriteImage(_writer, "Data/Textures/Farm/Ground.png", ground))
                return false;
            SaveMaterial(_writer, "Data/Materials/Farm/Ground.ahsmaterial", "Data/Textures/Farm/Ground.png");
            return true;
        }
    }

    bool MakeSampleData(const std::filesystem::path& _source, const std::filesystem::path& _texts,
                        const std::filesystem::path& _output)
    {
        CSampleDataWriter writer(_output);
        return writer.IsReady() && writer.CopyTree(_source) && writer.CopyTexts(_texts) && MakeArt(writer) &&
               MakeSounds(writer) && writer.WriteMasterFile();
    }
}
