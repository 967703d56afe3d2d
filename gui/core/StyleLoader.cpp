/*
 * Reads a style resource from an AHS text stream into an existing CStyle: the creation-instruction
 * set, the named fonts and the classes with their state variants. Load parses the stream once and
 * then looks up each section by key CRC. ReadKeys fills one class or variant from the look keys
 * directly beneath a node. Every referenced resource goes through FindOrLoad, which prefers a
 * resource already registered under the name over loading the file. Classes and variants are built
 * under unique_ptr and handed to the style, which owns them afterwards.
 */
#include "gui/core/StyleLoader.h"

#include "base/Assert.h"
#include "base/Color.h"
#include "base/Convert.h"
#include "base/StreamReader.h"
#include "engine/render/Font.h"
#include "engine/render/Material.h"
#include "engine/resources/AhsDataSupport.h"
#include "engine/resources/AhsNode.h"
#include "engine/resources/AhsParser.h"
#include "engine/resources/LoaderSupport.h"
#include "engine/resources/ResourceManager.h"
#include "gui/core/Orientation.h"
#include "gui/core/Style.h"
#include "gui/core/StyleClass.h"
#include "gui/core/WindowState.h"

#include <memory>
#include <vector>

namespace GUI
{
    namespace
    {
        // The resource listed under the text, else the file of that name
        // loaded; either must be a T (the checked cast ends the program
        // otherwise). An invalid handle when the text is no file name.
        template <class T>
        Engine::CTypedResourceHandle<T> FindOrLoad(const Base::CString& _strName)
        {
            Engine::CResourceManager& manager = Engine::GetLoaderResourceManager();
            // A name already registered wins, so a resource loaded earlier under that name is
            // shared rather than loaded again.
            Engine::CResourceHandle handle = manager.GetResource(_strName);
            if (!handle.IsValidHandle())
                handle = manager.LoadResource(Base::CFileName(_strName));
            return Engine::CTypedResourceHandle<T>(handle);
        }
    }

    void CStyleLoader::Load(const Engine::CResourceHandle& _handle, Base::CStreamReader& _reader, std::uint32_t _uSize)
    {
        // These are function-local statics, so each key and its CRC are built on the first Load
        // only and reused by every later call.
        static const Engine::CAhsKey s_CreationInstructionSet("CreationInstructionSet");
        static const Engine::CAhsKey s_Fonts("Fonts");
        static const Engine::CAhsKey s_Classes("Classes");
        static const Engine::CAhsKey s_States("States");

        // Nothing is parsed when the handle carries no CStyle.
        CStyle* pStyle = Engine::GetDataResource<CStyle>(_handle);
        if (!pStyle)
            return;
        Engine::CAhsParser parser;
        parser.Parse(_reader, _uSize);
        const Engine::CAhsNode* pRoot = parser.GetRoot();

        // FindDescendant searches below the root, so the section is found by its key CRC rather
        // than by its place among the root's children.
        if (const Engine::CAhsNode* pSet = pRoot->FindDescendant(s_CreationInstructionSet.GetCRC()))
            pStyle->SetCreationInstructionSet(FindOrLoad<CComponentCreationInstructionSet>(pSet->GetValue()));
        else
            Engine::ReportMissingKey(*pStyle, s_CreationInstructionSet.GetName());

        if (const Engine::CAhsNode* pFonts = pRoot->FindDescendant(s_Fonts.GetCRC()))
        {
            for (const Engine::CAhsNode* pFont = pFonts->GetFirstChild(); pFont; pFont = pFont->GetNextSibling())
            {
                std::vector<Base::CString> words;
                // In an entry such as "Title SomeFont", words[0] is the name the style uses and
                // words[1] is the font's resource or file name. Words past the second are ignored.
                pFont->GetValue().Split(words, " ");
                if (words.size() < 2)
                {
                    Engine::ReportDataError(*pStyle, "font entry " + Base::ReportedPath(pFont->GetValue(), "'") +
                                                         " needs a name and a font, separated by a blank");
                    continue;
                }
                Engine::CTypedResourceHandle<Engine::CFont> hFont = FindOrLoad<Engine::CFont>(words[1]);
                if (!hFont.IsValidHandle())
                {
                    Engine::ReportDataError(*pStyle,
                                            "font " + Base::ReportedPath(words[1], "'") + " is neither a resource nor a file");
                    continue;
                }
                // A name taken by another resource is reported by the manager
                // and the font keeps its own.
                Engine::GetLoaderResourceManager().RenameResource(hFont, words[0]);
                // Only fonts that resolved to a valid handle reach the style.
                pStyle->AddFont(hFont);
            }
        }

        const Engine::CAhsNode* pClasses = pRoot->FindDescendant(s_Classes.GetCRC());
        // Without classes, the style keeps the creation-instruction set and fonts already read but
        // gains no class.
        if (!pClasses)
        {
            Engine::ReportMissingKey(*pStyle, s_Classes.GetName());
            return;
        }
        for (const Engine::CAhsNode* pClassNode = pClasses->GetFirstChild(); pClassNode;
             pClassNode = pClassNode->GetNextSibling())
        {
            // Owned here until the style takes them: a key naming a resource
            // of another class ends the load part-way.
            std::unique_ptr<CStyleClass> pClass(new CStyleClass(pClassNode->GetNameCRC()));
            // The class's own keys are read before its variants, but the variants copy nothing
            // from it: each one starts from the constructor defaults.
            ReadKeys(*pClassNode, *pClass);
            if (const Engine::CAhsNode* pStates = pClassNode->FindDescendant(s_States.GetCRC()))
            {
                for (const Engine::CAhsNode* pVariantNode = pStates->GetFirstChild(); pVariantNode;
                     pVariantNode = pVariantNode->GetNextSibling())
                {
                    // Each variant carries its class's name and the flags parsed from the node's
                    // value; FindStateClass compares those flags with a window's state flags.
                    std::unique_ptr<CStyleStateClass> pVariant(
                        new CStyleStateClass(pClass->GetName(), StateFlagsFromString(pVariantNode->GetValue())));
                    ReadKeys(*pVariantNode, *pVariant);
                    // AddStateClass pushes at the head, so the variant listed last in the file is
                    // checked first. release follows the call because the class has taken
                    // ownership by then.
                    pClass->AddStateClass(pVariant.release());
                }
            }
            // Ownership passes to the style here.
            pStyle->AddClass(pClass.release());
        }
    }

    void CStyleLoader::ReadKeys(const Engine::CAhsNode& _node, CStyleClass& _class)
    {
        static const Engine::CAhsKey s_Image("Image");
        static const Engine::CAhsKey s_Font("Font");
        static const Engine::CAhsKey s_Orientation("Orientation");
        static const Engine::CAhsKey s_FontSize("FontSize");
        static const Engine::CAhsKey s_TextAlign("TextAlign");
        static const Engine::CAhsKey s_ForeColor("ForeColor");
        static const Engine::CAhsKey s_BackColor("BackColor");

        // Keys are looked up among direct children only, so a variant's keys, which sit two levels
        // down under States, never land in its class. An absent key leaves the value already held,
        // which for a fresh class is the constructor default.
        if (const Engine::CAhsNode* pNode = _node.FindChild(s_Image.GetCRC()))
            _class.SetImage(FindOrLoad<Engine::CMaterial>(pNode->GetValue()));
        if (const Engine::CAhsNode* pNode = _node.FindChild(s_Font.GetCRC()))
            _class.SetFont(FindOrLoad<Engine::CFont>(pNode->GetValue()));
        if (const Engine::CAhsNode* pNode = _node.FindChild(s_Orientation.GetCRC()))
            _class.SetOrientation(OrientationFromString(pNode->GetValue()));
        // The value is stored as written, so writing -1 keeps the font's own size, just as the
        // default does.
        if (const Engine::CAhsNode* pNode = _node.FindChild(s_FontSize.GetCRC()))
            _class.SetFontSize(Base::ConvertToFloat(pNode->GetValue()));
        if (const Engine::CAhsNode* pNode = _node.FindChild(s_TextAlign.GetCRC()))
            _class.SetTextAlign(Engine::CTextAlignment::FromString(pNode->GetValue()));
        if (const Engine::CAhsNode* pNode = _node.FindChild(s_ForeColor.GetCRC()))
            _class.SetForeColor(Base::CColor::FromString(pNode->GetValue()));
        if (const Engine::CAhsNode* pNode = _node.FindChild(s_BackColor.GetCRC()))
            _class.SetBackColor(Base::CColor::FromString(pNode->GetValue()));
    }

    void CStyleLoader::CreateResource(Engine::CResourceHandle& _handle, const Base::CString& _strName)
    {
        // Finds the CStyle registered under the name, or creates an empty one; Load reaches it
        // later through the handle.
        _handle = Engine::GetLoaderResourceManager().GetOrCreateResource<CStyle>(_strName);
    }
}
