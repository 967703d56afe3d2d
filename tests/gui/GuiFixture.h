#pragma once

#include "base/Buffer.h"
#include "base/CRC32.h"
#include "base/FileName.h"
#include "base/StreamWriter.h"
#include "engine/render/KVFont.h"
#include "engine/render/Viewport.h"
#include "engine/resources/ResourceFileHeader.h"
#include "engine/resources/ResourceInfo.h"
#include "engine/resources/ResourceLoaderManager.h"
#include "gui/core/Style.h"
#include "gui/core/StyleLoader.h"
#include "gui/core/Window.h"

#include "engine/render/RecordingBackEnd.h"
#include "engine/support/AhsTextFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Test
{
    // The GUI tests' world: the recording back-end with one viewport over
    // its window, a resource manager that loads at once with the engine's
    // file types and the style loader, and a temporary folder for data
    // files. Windows draw into the viewport; Draw plays the frame back.
    class CGuiFixture : public CRenderFixture
    {
    protected:
        using StyleHandle = Engine::CTypedResourceHandle<GUI::CStyle>;
        using MaterialHandle = Engine::CTypedResourceHandle<Engine::CMaterial>;
        using FontHandle = Engine::CTypedResourceHandle<Engine::CKVFont>;
        using FRect = Maths::CRect<float>;
        using FSize = Maths::C2DSize<float>;
        using FVector = Maths::C2DVector<float>;

        // A fixture whose GUI manager registers the GUI file types itself
        // passes false.
        explicit CGuiFixture(bool _bRegisterStyleLoader = true) : m_bRegisterStyleLoader(_bRegisterStyleLoader)
        {
            m_pTarget = Renderer().CreateViewport(Maths::CRect<std::uint32_t>(0, 0, 1024, 768));
            m_pTarget->SetName("Interface");
            if (m_bRegisterStyleLoader)
                Manager().GetLoaderManager()->AddLoader(
                    Base::CCRCString("ahskviss"),
                    new Engine::CResourceInfo(0, "ahs", "kviss", 1, true, new GUI::CStyleLoader(), nullptr));
            m_hSet = Manager().GetOrCreateResource<GUI::CComponentCreationInstructionSet>("TestCCI");
        }
        ~CGuiFixture() override
        {
            m_hSet.Release();
            if (m_bRegisterStyleLoader)
                Manager().GetLoaderManager()->RemoveLoader(Base::CCRCString("ahskviss"));
        }

        // Submits the window's drawing to the viewport.
        void Render(GUI::CWindow& _window)
        {
            Engine::CRenderTarget* pTarget = m_pTarget;
            _window.Render(pTarget);
        }
        // Plays the frame back and returns what reached the back-end.
        const std::vector<CRecordedDraw>& Draw()
        {
            Renderer().Forget();
            Renderer().RenderTargets();
            return Renderer().m_Draws;
        }

        // Plays the frame back and empties the render list: each draw's
        // material and vertices, in order.
        std::vector<std::pair<std::string, std::vector<std::uint8_t>>> TakeDrawnGeometry()
        {
            std::vector<std::pair<std::string, std::vector<std::uint8_t>>> result;
            for (const CRecordedDraw& draw : Draw())
                result.emplace_back(draw.m_strMaterial, draw.m_Vertices);
            m_pTarget->ClearRenderList();
            return result;
        }

        // Writes an AHS data file of the type (header, then the text) and
        // returns its name as the resource manager lists it.
        Base::CFileName WriteData(const std::string& _strName, const std::string& _strType,
                                  const std::string& _strText)
        {
            WriteWholeFile(m_Dir.File(_strName), AhsTextFile(_strType, _strText));
            return Base::CFileName(m_Dir.File(_strName));
        }

        StyleHandle LoadStyle(const std::string& _strName, const std::string& _strText)
        {
            return StyleHandle(Manager().LoadResource(WriteData(_strName, "kviss", _strText)));
        }

        // A bitmap font over the material: the glyphs 'A' to 'Z', 'a' to 'z',
        // '0' to '9', ':' and '%', each 8 x 16 texture pixels in a row.
        FontHandle LoadFont(const std::string& _strName, const std::string& _strMaterial)
        {
            std::string strText = "ROOT\r\n{\r\n\tMaterial " + _strMaterial + "\r\n\tSize 16\r\n\tChars\r\n\t{\r\n";
            const std::string strChars = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789:%";
            for (std::size_t i = 0; i < strChars.size(); ++i)
            {
                const std::uint32_t uX = static_cast<std::uint32_t>(i % 16) * 8;
                const std::uint32_t uY = static_cast<std::uint32_t>(i / 16) * 16;
                strText += "\t\tChar " + std::to_string(static_cast<int>(strChars[i])) + "\r\n\t\t{\r\n\t\t\tRectMin " +
                           std::to_string(uX) + " " + std::to_string(uY) + "\r\n\t\t\tRectMax " +
                           std::to_string(uX + 8) + " " + std::to_string(uY + 16) + "\r\n\t\t}\r\n";
            }
            strText += "\t}\r\n}\r\n";
            return FontHandle(Manager().LoadResource(WriteData(_strName, "font", strText)));
        }

        bool m_bRegisterStyleLoader;
        Engine::CViewport* m_pTarget = nullptr;
        // The set test styles name: "TestCCI".
        Engine::CTypedResourceHandle<GUI::CComponentCreationInstructionSet> m_hSet;
        CTempDir m_Dir;
    };

    // The 2D position of a recorded vertex, and its UV (textured layouts).
    inline Maths::C2DVector<float> PositionOf(const CRecordedDraw& _draw, std::uint32_t _uVertex)
    {
        const float* pPosition = _draw.FloatsAt(_uVertex, 0);
        return Maths::C2DVector<float>(pPosition[0], pPosition[1]);
    }
    inline Maths::C2DVector<float> UVOf(const CRecordedDraw& _draw, std::uint32_t _uVertex)
    {
        const float* pUV = _draw.FloatsAt(_uVertex, 16);
        return Maths::C2DVector<float>(pUV[0], pUV[1]);
    }
}
