/*
 * Imports SWF files as skins, animations and composite controller data. A skin parses the file's
 * shapes and packs their bitmaps, bordered, into one texture. It writes that texture and a
 * material, then builds a skin of one textured quad per ordinary part, bound to joints copied from
 * the clip tree. Specially named parts add collision rectangles and corner joints instead. An
 * animation takes keys and frame-label messages from the animation parser and imports each SWF
 * file its messages name. A session maps each kind and name to the handle made, so a file met
 * again during one import is not imported twice. Failures are logged through Refuse and give an
 * empty handle.
 */
#include "engine/swf/SwfImporter.h"

#include "base/Assert.h"
#include "base/Buffer.h"
#include "base/Convert.h"
#include "base/DataNode.h"
#include "base/File.h"
#include "base/FileSystem.h"
#include "base/PosixPath.h"
#include "engine/animation/AnimationMessageHandler.h"
#include "engine/animation/CopyDataTreeToJoints.h"
#include "engine/application/Application.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureData.h"
#include "engine/resources/ResourceManager.h"
#include "engine/swf/DefineShapeTag.h"
#include "engine/swf/SwfAnimationParser.h"
#include "engine/swf/SwfMeshParser.h"
#include "engine/swf/SwfStreamReader.h"
#include "maths/2DBinPacker.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <utility>

#include <sys/stat.h>

namespace Engine
{
    namespace
    {
        constexpr const char* s_szPackerTooSmall =
            "Bin's maximum size is smaller than element, we will never be able to fit this in";
        constexpr const char* s_szNotOneBin =
            "More than one (or none) 1024 has been created on import, this case is not handled";

        // Null when there is no application.
        CResourceManager* GetManager()
        {
            CApplication* pApplication = CApplication::GetInstance();
            return pApplication ? pApplication->GetResourceManager() : nullptr;
        }

        // Logs why the file is not imported; always false.
        bool Refuse(const CResourceImporterOptions& _options, const char* _szExpression, const Base::CString& _strWhy)
        {
            // Verify with false logs the expression and the reason, with the file's name in system
            // form.
            Base::Verify(false, _szExpression,
                         "Cannot import " + Base::ToOsPath(_options.m_FileName.GetFullFileName()) + ": " + _strWhy);
            return false;
        }

        Base::CString ToText(std::uint64_t _uValue)
        {
            // Widened so ConvertToString takes one type for every size.
            return Base::ConvertToString(static_cast<unsigned long long>(_uValue));
        }

        // Folder + base name of the source + "." + extension.
        Base::CFileName DerivedName(const Base::CDirName& _dirName, const Base::CFileName& _source,
                                    const Base::CExtension& _extension)
        {
            // The folder text is used as it stands, with no separator added. An empty extension
            // adds no dot.
            Base::CString strText(static_cast<const Base::CString&>(_dirName));
            strText += _source.GetFileNameNoExt();
            if (!_extension.empty())
                strText += "." + _extension.GetString();
            return Base::CFileName(strText);
        }

        // Whether the text is a file name whose extension, in any case, is
        // "swf".
        bool NamesSwfFile(const Base::CString& _strText)
        {
            if (!Base::CFileName::IsValidText(_strText))
                return false;
            return Base::CFileName(_strText).GetExtension().ToUpper() == "SWF";
        }

        // Opens the source and hands it to the parser; false when the file
        // cannot be opened or is refused (both logged, with the file's name).
        bool ParseFile(Swf::CSwfParser& _parser, const CResourceImporterOptions& _options)
        {
            CResourceManager* pManager = GetManager();
            // Without a manager the name is used unresolved.
            const Base::CFileName resolved = pManager ? pManager->ResolveDataPath(_options.m_FileName) : _options.m_FileName;
            // The given name must be valid and its resolved file must exist before it is opened.
            if (!_options.m_FileName.IsValid() || !Base::CFileSystem::GetInstance().DoesFileExist(resolved))
                return Refuse(_options, "file.OpenForRead(_pOptions->m_FileName)", "the file cannot be opened");
            Base::CFile file;
            file.OpenForRead(resolved);
            Swf::CSwfStreamReader reader(&file, _options.m_FileName.GetFullFileName());
            const bool bParsed = _parser.ParseTags(reader);
            // The file is closed whether or not parsing succeeded.
            file.Close();
            return bParsed;
        }

        // The image grown by one pixel on every side, each border pixel a
        // copy of the nearest inner one.
        void AddBorder(Swf::CSwfImageData& _image)
        {
            const std::uint32_t uWidth = static_cast<std::uint32_t>(_image.m_Width);
            const std::uint32_t uHeight = static_cast<std::uint32_t>(_image.m_Height);
            // For example a 10 x 6 image becomes 12 x 8.
            const std::uint32_t uNewWidth = uWidth + 2;
            const std::uint32_t uNewHeight = uHeight + 2;
            const std::size_t uRow = static_cast<std::size_t>(uNewWidth) * 4;
            // Zeroed, so anything not copied below is transparent black.
            std::vector<std::uint8_t> vecPixels(uRow * uNewHeight, 0);
            // Rows the image does not hold (a bitmap without pixels) stay
            // transparent black.
            const std::uint8_t* pOld = _image.m_Pixels.GetData();
            const std::size_t uHeld = pOld ? _image.m_Pixels.GetSize() : 0;
            const std::size_t uOldRow = static_cast<std::size_t>(uWidth) * 4;
            // Each source row goes one row down and one pixel in. Copying stops at the first row
            // the buffer does not fully hold.
            for (std::uint32_t y = 0; y < uHeight && uOldRow > 0 && (y + 1) * uOldRow <= uHeld; ++y)
                std::memcpy(&vecPixels[(y + 1) * uRow + 4], pOld + y * uOldRow, uOldRow);
            // The top border repeats the first image row, and the bottom border the last.
            std::memcpy(&vecPixels[0], &vecPixels[uRow], uRow);
            std::memcpy(&vecPixels[(uNewHeight - 1) * uRow], &vecPixels[(uNewHeight - 2) * uRow], uRow);
            // The side columns are filled after the rows, so each corner gets its nearest image
            // corner pixel.
            for (std::uint32_t y = 0; y < uNewHeight; ++y)
            {
                std::uint8_t* pRow = &vecPixels[y * uRow];
                std::memcpy(pRow, pRow + 4, 4);
                std::memcpy(pRow + uRow - 4, pRow + uRow - 8, 4);
            }
            // The pixels are replaced with the bordered copy and the size updated to match.
            _image.m_Pixels = Base::CBuffer(vecPixels.data(), static_cast<std::uint32_t>(vecPixels.size()));
            _image.m_Width = static_cast<std::int32_t>(uNewWidth);
            _image.m_Height = static_cast<std::int32_t>(uNewHeight);
        }

        // Whether the folder exists, in any letter case, as the file system
        // of the game's data finds names. Leaves the working folder alone.
        bool IsFolder(const Base::CDirName& _dirName)
        {
            // An empty result means no path matched.
            const Base::CString strOsPath = Base::FindPathNoCase(Base::ToOsPath(_dirName));
            struct stat info;
            return !strOsPath.empty() && ::stat(strOsPath.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
        }

        // An imported resource is whole: nothing is to be loaded into it.
        void MarkComplete(IResource& _resource)
        {
            _resource.SetLoaded();
            // SetReady is only called on a resource not yet ready.
            if (!_resource.IsReady())
                _resource.SetReady();
        }

        // A file imported as a skin and as an animation makes two resources.
        Base::CString SessionKey(const CResourceImporterOptions& _options)
        {
            const bool bSkin = _options.IsTypeOf(CSwfSkinImporterOptions::GetStaticType());
            // Upper-cased, so "Hero.swf" and "HERO.SWF" share a key; the prefix keeps a skin and
            // an animation of one file apart.
            return (bSkin ? "skin " : "animation ") + _options.m_FileName.GetFullFileName().ToUpper();
        }

        // Whether the name is free for a resource of class T: unlisted, or
        // listed as a T. The manager ends the program on the other case.
        template <class T>
        bool IsNameFree(const CResourceImporterOptions& _options, const Base::CString& _strName)
        {
            const CResourceHandle handle = GetManager()->GetResource(_strName);
            // An unused name, or one already held by a T, is free; the T is then reused by
            // GetOrCreateResource.
            if (!handle.IsValidHandle() || handle.GetResource()->IsTypeOf(T::GetStaticType()))
                return true;
            return Refuse(_options, "pResource->IsTypeOf()",
                          "the name " + Base::ToOsPath(_strName) + " is taken by a resource of another kind");
        }

        // Both trees of a mesh parse, emptied however the import leaves.
        struct STrees
        {
            Swf::CNameNode m_Names;
            Swf::CTransformationNode m_Transformations;
            STrees() = default;
            STrees(const STrees&) = delete;
            STrees& operator=(const STrees&) = delete;
            // Frees the nodes BuildNodeTree made on every way out of the scope.
            ~STrees()
            {
                m_Names.DestroyAllChildren();
                m_Transformations.DestroyAllChildren();
            }
        };

        // The joint of a part; the root for a part on the main timeline or
        // one whose clip has no joint.
        CJoint* FindPartJoint(CJoint* _pRoot, const Base::CHierarchicalName& _name)
        {
            // An empty name is a part on the main timeline.
            if (_name.GetString().empty())
                return _pRoot;
            CJoint* pJoint = _pRoot->FindDescendant(_name);
            // A name with no joint falls back to the root.
            return pJoint ? pJoint : _pRoot;
        }
    }

    struct CSwfImporter::SBuiltParts
    {
        // Every shape placement, special or not, in the parser's order.
        std::vector<Base::CHierarchicalName> m_vecAllNames;
        // Same order and length as m_vecAllNames.
        std::vector<Maths::CRect<float>> m_vecAllRects;
        // The parts that make quads.
        std::vector<Base::CHierarchicalName> m_vecNames;
        // Four vertices per quad part, in m_vecNames order, and six indices per part.
        std::vector<SPartVertex> m_vecVertices;
        std::vector<std::uint16_t> m_vecIndices;
        // The packed texture, red, green, blue, alpha.
        Base::CBuffer m_Texture;
        // The texture size is the single packed bin's size.
        std::uint32_t m_uTextureWidth = 0;
        std::uint32_t m_uTextureHeight = 0;
        std::uint32_t m_uTextureFormat = TextureFormat::R8G8B8A8;
    };

    struct CSwfImporter::SSession
    {
        // Upper-cased file name to what its import gave.
        std::map<Base::CString, CResourceHandle> m_Files;
    };

    // Opens a session for the outermost import and closes it after.
    class CSwfImporter::CSessionScope
    {
    public:
        explicit CSessionScope(CSwfImporter& _importer) : m_Importer(_importer)
        {
            // Only the outermost scope makes a session; inner scopes find one set and own nothing.
            if (!m_Importer.m_pSession)
            {
                m_pOwned.reset(new SSession());
                m_Importer.m_pSession = m_pOwned.get();
            }
        }
        ~CSessionScope()
        {
            // Only the owning scope clears the pointer; its unique_ptr then frees the session.
            if (m_pOwned)
                m_Importer.m_pSession = nullptr;
        }
        CSessionScope(const CSessionScope&) = delete;
        CSessionScope& operator=(const CSessionScope&) = delete;

    private:
        CSwfImporter& m_Importer;
        std::unique_ptr<SSession> m_pOwned;
    };

    void CSwfImporter::Import(CResourceHandle& _handle, CResourceImporterOptions& _options)
    {
        CResourceImporterOptions* pOptions = &_options;
        Base::VerifyFatal(pOptions->IsTypeOf(CSwfImporterOptions::GetStaticType()), "pOptions",
                          "Cannot import resource, resource option given is not a swf one");
        // Mesh and model options are not imported here.
        Base::VerifyFatal(!pOptions->IsTypeOf(CSwfMeshImporterOptions::GetStaticType()), "0", "Trying to import a mesh");
        Base::VerifyFatal(!pOptions->IsTypeOf(CSwfModelImporterOptions::GetStaticType()), "0",
                          "Trying to import a model");

        // The session lasts the whole import, so imports it starts share the same file map.
        CSessionScope session(*this);
        if (pOptions->IsTypeOf(CSwfSkinImporterOptions::GetStaticType()))
            _handle = ImportSkin(*Base::DynamicCast<CSwfSkinImporterOptions>(pOptions, true));
        else if (pOptions->IsTypeOf(CSwfAnimationImporterOptions::GetStaticType()))
            _handle = ImportAnimation(*Base::DynamicCast<CSwfAnimationImporterOptions>(pOptions, true));
        else if (pOptions->IsTypeOf(CSwfCompositeControllerImporterOptions::GetStaticType()))
            _handle = ImportCompositeControllerData(
                *Base::DynamicCast<CSwfCompositeControllerImporterOptions>(pOptions, true));
        else
            Base::VerifyFatal(false, "0", "Unkown swf resource type");
    }

    const std::vector<Base::CString>& CSwfImporter::GetNamePrefixes()
    {
        // Names containing any of these make special parts.
        static const std::vector<Base::CString> s_vecPrefixes = {"Pivot", "COL_BOX", "DUMMY_"};
        return s_vecPrefixes;
    }

    bool CSwfImporter::IsSpecialName(const Base::CString& _strName)
    {
        // The text can appear anywhere in the name: "LEG_COL_BOX" is special.
        for (const Base::CString& strPrefix : GetNamePrefixes())
            if (_strName.find(strPrefix) != std::string::npos)
                return true;
        return false;
    }

    bool CSwfImporter::IsDynamicDummyName(const Base::CString& _strName)
    {
        const std::size_t uDummy = _strName.find("DUMMY_");
        const std::size_t uDynamic = _strName.find("DYNAMIC_");
        // "DYNAMIC_" must follow "DUMMY_" directly, 6 being its length. "DUMMY_DYNAMIC_arm"
        // matches; "DUMMY_arm_DYNAMIC_" does not.
        return uDummy != std::string::npos && uDynamic != std::string::npos && uDynamic == uDummy + 6;
    }

    CTypedResourceHandle<CMaterial> CSwfImporter::GetMaterial(const CSwfTexturedImporterOptions& _options)
    {
        CResourceManager* pManager = GetManager();
        if (!pManager)
            return CTypedResourceHandle<CMaterial>();
        // The material is named after the source, in the material folder, with the material
        // extension.
        return pManager->LoadResource(DerivedName(_options.m_MaterialDir, _options.m_FileName, _options.m_MaterialExtension));
    }

    bool CSwfImporter::ParseMesh(Swf::CSwfMeshParser& _parser, const CResourceImporterOptions& _options) const
    {
        return ParseFile(_parser, _options);
    }

    bool CSwfImporter::BuildParts(Swf::CSwfMeshParser& _parser, const CResourceImporterOptions& _options,
                                  const CSwfTexturedImporterOptions* _pTextured, SBuiltParts& _built) const
    {
        // Placements, own rectangles and names come in the same order, indexed alike below.
        std::vector<Swf::CSwfMeshParser::SPlacement> vecPlacements;
        std::vector<Maths::CRect<float>> vecOwnRects;
        _parser.GetShapePlacements(vecPlacements);
        _parser.GetShapeRects(vecOwnRects);
        _parser.GetShapeNames(_built.m_vecAllNames);

        // The shape's rectangle in its clip: where its placement puts it.
        std::vector<std::int32_t> vecBitmaps;
        for (std::size_t i = 0; i < vecPlacements.size(); ++i)
        {
            // m_Index picks the matrix of this particular placement of the shape.
            const Swf::CSwfMeshParser::SPart& shape = _parser.GetShapes().at(vecPlacements[i].m_CharacterID);
            const Maths::CMatrix& matrix = shape.m_Matrices[vecPlacements[i].m_Index];
            const Maths::CRect<float>& own = vecOwnRects[i];
            // Only scale (m0, m5) and translation (m12, m13) move the rectangle; rotation terms
            // are not used. For example, left 10 with m0 = 2 and m12 = 100 gives 120.
            _built.m_vecAllRects.emplace_back(matrix.m12 + own.left * matrix.m0, matrix.m13 + own.top * matrix.m5,
                                              matrix.m12 + own.right * matrix.m0, matrix.m13 + own.bottom * matrix.m5);
            const Swf::CDefineShapeTag* pShape =
                Base::DynamicCast<Swf::CDefineShapeTag>(_parser.GetCharacters().at(vecPlacements[i].m_CharacterID), true);
            // -1 for a shape whose fill has no bitmap.
            vecBitmaps.push_back(pShape->GetFill().HasBitmap() ? pShape->GetFill().GetBitmapID() : -1);
        }

        std::vector<Swf::CSwfImageData> vecImages;
        // Bitmaps are only read for a textured build; a failure to find them stops it.
        if (_pTextured && !_parser.FindPartImage(vecImages))
            return false;
        const auto findImage = [&vecImages](std::int32_t _iBitmap) -> std::size_t
        {
            for (std::size_t i = 0; i < vecImages.size(); ++i)
                if (vecImages[i].m_BitmapID == _iBitmap)
                    return i;
            // Returning size() means the bitmap is not among the images.
            return vecImages.size();
        };

        // Special parts make no quad, and their bitmaps are packed only for
        // the other parts that use them.
        std::vector<Maths::CRect<float>> vecRects;
        std::vector<std::int32_t> vecPartBitmaps;
        for (std::size_t i = 0; i < _built.m_vecAllNames.size(); ++i)
        {
            const Base::CString& strName = _built.m_vecAllNames[i].GetString();
            if (!IsSpecialName(strName))
            {
                _built.m_vecNames.push_back(_built.m_vecAllNames[i]);
                vecRects.push_back(_built.m_vecAllRects[i]);
                vecPartBitmaps.push_back(vecBitmaps[i]);
                continue;
            }
            if (!_pTextured)
                continue;
            const std::size_t uImage = findImage(vecBitmaps[i]);
            // Each special use lowers the bitmap's count. For example, a bitmap used by one
            // COL_BOX and one quad drops from 2 to 1 and stays; at 0 it is dropped and not packed.
            if (uImage < vecImages.size() && --vecImages[uImage].m_RefCount <= 0)
                vecImages.erase(vecImages.begin() + static_cast<std::ptrdiff_t>(uImage));
        }

        // Four vertices per part in 16-bit indices: 16384 parts reach index 65535.
        if (_built.m_vecNames.size() > MaxPartCount)
            return Refuse(_options, "uPartCount <= 16384",
                          ToText(_built.m_vecNames.size()) + " parts make quads, more than the " + ToText(MaxPartCount) +
                              " that 16-bit indices reach");

        // Untextured parts keep all-zero UVs.
        std::vector<Maths::CRect<float>> vecUVs(vecRects.size(), Maths::CRect<float>(0.0f, 0.0f, 0.0f, 0.0f));
        if (_pTextured)
        {
            // Every quad part of a textured build must use a packed bitmap.
            for (std::size_t i = 0; i < vecPartBitmaps.size(); ++i)
                if (findImage(vecPartBitmaps[i]) == vecImages.size())
                {
                    const Base::CString& strName = _built.m_vecNames[i].GetString();
                    return Refuse(_options, "pImage",
                                  (strName.empty() ? Base::CString("a part on the main timeline")
                                                   : "the part '" + strName + "'") +
                                      " is filled with no bitmap");
                }

            // The first two packing parameters give the starting bin size.
            const std::int32_t iInitialWidth = _pTextured->m_PackingParameters[0];
            const std::int32_t iInitialHeight = _pTextured->m_PackingParameters[1];
            if (iInitialWidth < 1 || iInitialHeight < 1 || iInitialWidth > static_cast<std::int32_t>(MaxBinSize) ||
                iInitialHeight > static_cast<std::int32_t>(MaxBinSize))
                return Refuse(_options, "m_PackingParameters",
                              "the initial bin of " + Base::ConvertToString(iInitialWidth) + " x " +
                                  Base::ConvertToString(iInitialHeight) + " is not within 1 x 1 to 1024 x 1024");

            // Each image gains its one-pixel border before packing; the UVs below step back in
            // past it.
            for (Swf::CSwfImageData& image : vecImages)
                AddBorder(image);
            // Largest area first. The products are 64-bit so large sizes cannot overflow, and ties
            // keep their order.
            std::stable_sort(vecImages.begin(), vecImages.end(),
                             [](const Swf::CSwfImageData& _a, const Swf::CSwfImageData& _b)
                             {
                                 return static_cast<std::uint64_t>(static_cast<std::uint32_t>(_a.m_Width)) *
                                            static_cast<std::uint32_t>(_a.m_Height) >
                                        static_cast<std::uint64_t>(static_cast<std::uint32_t>(_b.m_Width)) *
                                            static_cast<std::uint32_t>(_b.m_Height);
                             });

            Base::C2DBinPacker packer(Maths::C2DSize<std::uint32_t>(static_cast<std::uint32_t>(iInitialWidth),
                                                                    static_cast<std::uint32_t>(iInitialHeight)));
            packer.SetMaxBinSize(Maths::C2DSize<std::uint32_t>(MaxBinSize, MaxBinSize));
            packer.SetSpacing(0, 1, 1);
            for (std::size_t i = 0; i < vecImages.size(); ++i)
            {
                const Maths::C2DSize<std::uint32_t> size(static_cast<std::uint32_t>(vecImages[i].m_Width),
                                                         static_cast<std::uint32_t>(vecImages[i].m_Height));
                // The packer ends the program on an image no bin holds.
                if (static_cast<std::uint64_t>(size.width) + packer.GetSpacingX() > MaxBinSize ||
                    static_cast<std::uint64_t>(size.height) + packer.GetSpacingY() > MaxBinSize)
                    return Refuse(_options, "0",
                                  Base::CString(s_szPackerTooSmall) + " (an image of " + ToText(size.width - 2) +
                                      " x " + ToText(size.height - 2) + " pixels)");
                // A failed insert is refused as the one-bin case.
                if (!packer.Insert(static_cast<std::int32_t>(i), size))
                    return Refuse(_options, "packer.GetBinCount() == 1", s_szNotOneBin);
            }
            if (packer.GetBinCount() != 1)
                return Refuse(_options, "packer.GetBinCount() == 1", s_szNotOneBin);

            const Base::C2DBin* pBin = packer.GetBin(0);
            const std::uint32_t uWidth = pBin->GetSize().width;
            const std::uint32_t uHeight = pBin->GetSize().height;
            _built.m_uTextureWidth = uWidth;
            _built.m_uTextureHeight = uHeight;
            // The texture format is taken from the first image.
            _built.m_uTextureFormat = static_cast<std::uint32_t>(vecImages.front().m_Format);
            std::vector<std::uint8_t> vecTexture(static_cast<std::size_t>(uWidth) * uHeight * 4, 0);
            std::vector<Maths::CRect<std::uint32_t>> vecPlaced(vecImages.size());
            for (std::size_t i = 0; i < vecImages.size(); ++i)
            {
                Maths::CRect<std::uint32_t>& placed = vecPlaced[i];
                pBin->GetPlacement(static_cast<std::int32_t>(i), &placed);
                const Swf::CSwfImageData& image = vecImages[i];
                const std::uint8_t* pSource = image.m_Pixels.GetData();
                // Alpha, red, green, blue in the file; the texture takes red
                // first.
                for (std::uint32_t y = 0; y < static_cast<std::uint32_t>(image.m_Height); ++y)
                {
                    // Each row starts at (top + y) * width + left pixels, 4 bytes each.
                    std::uint8_t* pRow = &vecTexture[((placed.top + y) * static_cast<std::size_t>(uWidth) + placed.left) * 4];
                    const std::uint8_t* pIn = pSource + static_cast<std::size_t>(y) * image.m_Width * 4;
                    for (std::uint32_t x = 0; x < static_cast<std::uint32_t>(image.m_Width); ++x)
                    {
                        // Source bytes A, R, G, B become R, G, B, A.
                        pRow[x * 4 + 0] = pIn[x * 4 + 1];
                        pRow[x * 4 + 1] = pIn[x * 4 + 2];
                        pRow[x * 4 + 2] = pIn[x * 4 + 3];
                        pRow[x * 4 + 3] = pIn[x * 4 + 0];
                    }
                }
            }
            // Bytes outside every placement stay zero.
            _built.m_Texture = Base::CBuffer(vecTexture.data(), static_cast<std::uint32_t>(vecTexture.size()));

            const float fWidth = static_cast<float>(uWidth);
            const float fHeight = static_cast<float>(uHeight);
            for (std::size_t i = 0; i < vecPartBitmaps.size(); ++i)
            {
                const Maths::CRect<std::uint32_t>& placed = vecPlaced[findImage(vecPartBitmaps[i])];
                // The UVs are inset by the border pixel. A 12-pixel-wide image placed at left 0 in
                // a 256-wide texture spans u 1/256 to 11/256.
                vecUVs[i] = Maths::CRect<float>((static_cast<float>(placed.left) + 1.0f) / fWidth,
                                                (static_cast<float>(placed.top) + 1.0f) / fHeight,
                                                (static_cast<float>(placed.right) - 1.0f) / fWidth,
                                                (static_cast<float>(placed.bottom) - 1.0f) / fHeight);
            }
        }

        for (std::size_t p = 0; p < vecRects.size(); ++p)
        {
            const Maths::CRect<float>& rect = vecRects[p];
            const Maths::CRect<float>& uv = vecUVs[p];
            // Corners in the order top-left, top-right, bottom-left, bottom-right.
            const float fPositions[4][2] = {
                {rect.left, rect.top}, {rect.right, rect.top}, {rect.left, rect.bottom}, {rect.right, rect.bottom}};
            const float fUVs[4][2] = {{uv.left, uv.top}, {uv.right, uv.top}, {uv.left, uv.bottom}, {uv.right, uv.bottom}};
            for (std::size_t k = 0; k < 4; ++k)
            {
                SPartVertex vertex;
                vertex.m_vPosition = Maths::C3DVector(fPositions[k][0], fPositions[k][1], 0.0f);
                vertex.m_vUV = Maths::C2DVector<float>(fUVs[k][0], fUVs[k][1]);
                _built.m_vecVertices.push_back(vertex);
            }
            // p * 4 fits 16 bits thanks to the part count check above.
            const std::uint16_t uBase = static_cast<std::uint16_t>(p * 4);
            // Two triangles per quad: 0, 1, 2 and 1, 3, 2.
            for (std::uint16_t uOffset : {0, 1, 2, 1, 3, 2})
                _built.m_vecIndices.push_back(static_cast<std::uint16_t>(uBase + uOffset));
        }
        return true;
    }

    bool CSwfImporter::CheckOutputs(const CSwfTexturedImporterOptions& _options) const
    {
        CApplication* pApplication = CApplication::GetInstance();
        CResourceManager* pManager = GetManager();
        // A manager only comes from an application, so pApplication is set when the renderer is
        // asked for.
        if (!pManager || !pApplication->GetRenderer())
            return Refuse(_options, "pRenderer", "there is no renderer to write the texture with");
        const Base::CFileName texture = DerivedName(_options.m_TextureDir, _options.m_FileName, _options.m_TextureExtension);
        const Base::CFileName material =
            DerivedName(_options.m_MaterialDir, _options.m_FileName, _options.m_MaterialExtension);
        // A loader must exist so the material can load the written texture back.
        if (!pManager->HasLoader(texture))
            return Refuse(_options, "pInfo && pInfo->m_pLoader",
                          "no loader reads the texture " + Base::ToOsPath(texture.GetFullFileName()) + " back");
        if (!IsNameFree<CMaterial>(_options, material.GetFullFileName()) ||
            !IsNameFree<CTexture>(_options, texture.GetFullFileName()))
            return false;
        if (!pManager->HasSaver(material))
            return Refuse(_options, "pResourceInfo->m_pSaver",
                          "no saver writes the material " + Base::ToOsPath(material.GetFullFileName()));
        for (const Base::CFileName* pName : {&texture, &material})
        {
            // Folders are checked after resolving; an empty folder passes.
            const Base::CDirName folder = pManager->ResolveDataPath(*pName).GetDirName();
            if (!folder.empty() && !IsFolder(folder))
                return Refuse(_options, "IsDirectory", "the folder of " + Base::ToOsPath(pName->GetFullFileName()) + " does not exist");
        }
        return true;
    }

    bool CSwfImporter::WriteTextureAndMaterial(const CSwfTexturedImporterOptions& _options,
                                               const SBuiltParts& _built) const
    {
        // Needs the manager and renderer that CheckOutputs checks for.
        CResourceManager& manager = *GetManager();
        CRenderer* pRenderer = CApplication::GetInstance()->GetRenderer();
        const Base::CFileName texture = DerivedName(_options.m_TextureDir, _options.m_FileName, _options.m_TextureExtension);

        CTextureData* pImage = pRenderer->CreateTextureData();
        bool bWritten = false;
        // Size and format come from the packed bin in BuildParts.
        if (pImage &&
            pImage->Create(CTextureDesc(_built.m_uTextureWidth, _built.m_uTextureHeight, _built.m_uTextureFormat),
                           _built.m_uTextureFormat))
        {
            pImage->Clear();
            pImage->WritePixels(nullptr, _built.m_Texture);
            bWritten = pImage->SaveToFile(manager.ResolveDataPath(texture));
        }
        // The texture data is destroyed whether or not it was written.
        pRenderer->DestroyTextureData(pImage);
        if (!bWritten)
            return Refuse(_options, "pTextureData->SaveToFile()", "the texture " + Base::ToOsPath(texture.GetFullFileName()) +
                                                                       " was not written");

        const Base::CFileName material =
            DerivedName(_options.m_MaterialDir, _options.m_FileName, _options.m_MaterialExtension);
        // The material spans the whole texture; each part selects its area through its UVs.
        CTypedResourceHandle<CMaterial> hMaterial = manager.GetOrCreateResource<CMaterial>(material.GetFullFileName());
        hMaterial->SetUVMin(Maths::C2DVector<float>(0.0f, 0.0f));
        hMaterial->SetUVMax(Maths::C2DVector<float>(1.0f, 1.0f));
        // The texture is loaded from the file just saved.
        hMaterial->SetTexture(manager.LoadResource(texture));
        manager.Save(hMaterial, material);
        return true;
    }

    std::uint32_t CSwfImporter::BuildTexturedParts(std::vector<SPartVertex>& _vecVertices,
                                                   std::vector<std::uint16_t>& _vecIndices, CSwfImporterOptions& _options,
                                                   bool _bRetrieveSubMaterials)
    {
        CSwfImporterOptions* _pOptions = &_options;
        // Retrieving sub-materials needs textured options; otherwise 0 is returned.
        if (!Base::Verify(!_bRetrieveSubMaterials || _pOptions->IsTypeOf(CSwfTexturedImporterOptions::GetStaticType()),
                          "!_bRetrieveSubMaterials || _pOptions->IsTypeOf(CSwfTexturedImporterOptions::GetStaticType())",
                          "Trying to retrieve submaterials from a non textured element"))
            return 0;
        const CSwfTexturedImporterOptions* pTextured =
            _bRetrieveSubMaterials ? Base::DynamicCast<CSwfTexturedImporterOptions>(_pOptions, true) : nullptr;

        Swf::CSwfMeshParser parser;
        SBuiltParts built;
        if (!ParseMesh(parser, _options) || !BuildParts(parser, _options, pTextured, built))
            return 0;
        // Texture and material are written only for a textured build, and only after their checks
        // pass.
        if (pTextured && (!CheckOutputs(*pTextured) || !WriteTextureAndMaterial(*pTextured, built)))
            return 0;
        _vecVertices.insert(_vecVertices.end(), built.m_vecVertices.begin(), built.m_vecVertices.end());
        _vecIndices.insert(_vecIndices.end(), built.m_vecIndices.begin(), built.m_vecIndices.end());
        // The triangle count: two per quad part. 0 means failure.
        return static_cast<std::uint32_t>(built.m_vecNames.size() * 2);
    }

    CTypedResourceHandle<CSkinData> CSwfImporter::ImportSkin(CSwfSkinImporterOptions& _options)
    {
        // Every check comes before the first file is written, and every
        // resource is made after the last.
        Swf::CSwfMeshParser parser;
        SBuiltParts built;
        // The order is parse, build, check the outputs, check the skin and collision names, and
        // only then write files.
        if (!ParseMesh(parser, _options) || !BuildParts(parser, _options, &_options, built) || !CheckOutputs(_options) ||
            !IsNameFree<CSkinData>(_options, _options.m_FileName.GetFullFileName()) ||
            !IsNameFree<C2DCollisionData>(
                _options, DerivedName(_options.m_CollisionDir, _options.m_FileName, _options.m_CollisionExtension)
                              .GetFullFileName()) ||
            !WriteTextureAndMaterial(_options, built))
            return CTypedResourceHandle<CSkinData>();

        CResourceManager& manager = *GetManager();
        CTypedResourceHandle<CSkinData> hSkin =
            manager.GetOrCreateResource<CSkinData>(_options.m_FileName.GetFullFileName());
        // Joints come from the clip tree and are needed before parts can be placed on them.
        CJoint* pRoot = hSkin->GetSkeleton()->GetRootJoint();
        {
            // The trees are freed once copied, before the joints are used.
            STrees trees;
            parser.BuildNodeTree(trees.m_Names, trees.m_Transformations);
            CopyDataTreeToJoints(trees.m_Names, *pRoot, CJointNameCopier());
            CopyDataTreeToJoints(trees.m_Transformations, *pRoot, CJointTransformationCopier());
        }

        _options.m_CollisionData = manager.GetOrCreateResource<C2DCollisionData>(
            DerivedName(_options.m_CollisionDir, _options.m_FileName, _options.m_CollisionExtension).GetFullFileName());

        for (std::size_t i = 0; i < built.m_vecAllNames.size(); ++i)
        {
            const Base::CHierarchicalName& name = built.m_vecAllNames[i];
            const Base::CString& strName = name.GetString();
            CJoint* pJoint = FindPartJoint(pRoot, name);
            const Maths::CMatrix& world = pJoint->GetWorldMatrix();
            const Maths::CRect<float>& rect = built.m_vecAllRects[i];
            // The joint's world translation moves the rectangle, and its m0 and m5 scale the size.
            const float fLeft = rect.left + world.m12;
            const float fTop = rect.top + world.m13;
            const float fWidth = (rect.right - rect.left) * world.m0;
            const float fHeight = (rect.bottom - rect.top) * world.m5;
            // A COL_BOX part only adds a collision rectangle.
            if (strName.find("COL_BOX") != std::string::npos)
            {
                _options.m_CollisionData->AddRect(Maths::CRect<float>(fLeft, fTop, fLeft + fWidth, fTop + fHeight));
                continue;
            }
            // Only DUMMY_ parts of non-zero size get corner joints.
            if (strName.find("DUMMY_") == std::string::npos ||
                Maths::C2DVector<float>(fWidth, fHeight) == Maths::C2DVector<float>(0.0f, 0.0f))
                continue;
            // The dummy joint is replaced by four joints named name_0 to name_3 under its parent.
            // Corner 0 keeps the dummy's local transform; the others are moved by the width, the
            // height, or both.
            CJoint* pDummy = strName.empty() ? nullptr : pRoot->FindDescendant(name);
            if (!pDummy || !pDummy->GetParent())
                continue;
            CJoint* pParent = pDummy->GetParent();
            const Maths::CMatrix local = pDummy->GetLocalMatrix();
            const Maths::C3DVector offsets[4] = {Maths::C3DVector(0.0f, 0.0f, 0.0f), Maths::C3DVector(fWidth, 0.0f, 0.0f),
                                                 Maths::C3DVector(0.0f, fHeight, 0.0f),
                                                 Maths::C3DVector(fWidth, fHeight, 0.0f)};
            for (std::uint32_t uCorner = 0; uCorner < 4; ++uCorner)
            {
                CJoint* pCorner = uCorner == 0 ? pParent->CreateChildFront() : pParent->CreateChild();
                pCorner->SetName(Base::CHierarchicalName(strName + "_" + ToText(uCorner)));
                pCorner->SetTransform(local);
                if (uCorner != 0)
                    pCorner->Translate(offsets[uCorner]);
            }
            // The dummy is deleted after its corners are made from its local matrix.
            pParent->DeleteChild(pDummy);
            // A dynamic dummy marks the whole skin dynamic.
            if (IsDynamicDummyName(strName))
                hSkin->SetDynamic(true);
        }

        std::vector<CSkinVertex> vecVertices;
        vecVertices.reserve(built.m_vecVertices.size());
        for (std::size_t k = 0; k < built.m_vecVertices.size(); ++k)
        {
            const SPartVertex& part = built.m_vecVertices[k];
            CSkinVertex vertex;
            vertex.m_vPosition = part.m_vPosition;
            vertex.m_vNormal = Maths::C3DVector(0.0f, 0.0f, 0.0f);
            vertex.m_uColor = part.m_uColor;
            vertex.m_vUV = part.m_vUV;
            vertex.m_fWeight = 1.0f;
            // Four vertices per quad, so vertex k belongs to part k / 4.
            vertex.m_pJoint = FindPartJoint(pRoot, built.m_vecNames[k / 4]);
            vecVertices.push_back(vertex);
        }
        hSkin->SetIndices(built.m_vecIndices);
        hSkin->SetVertices(vecVertices, true, true, false);
        hSkin->SetMaterial(GetMaterial(_options));
        MarkComplete(*_options.m_CollisionData);
        MarkComplete(*hSkin);
        return hSkin;
    }

    CResourceHandle CSwfImporter::ImportNested(CResourceImporterOptions& _options)
    {
        // One key per kind and upper-cased name.
        const Base::CString strKey = SessionKey(_options);
        if (m_pSession)
        {
            const auto it = m_pSession->m_Files.find(strKey);
            // A file already met in this session gives the handle it made before.
            if (it != m_pSession->m_Files.end())
                return it->second;
        }
        CResourceHandle handle = GetManager()->Import(_options);
        // Even an invalid handle is stored, so a failed file is not tried again in the session.
        if (m_pSession)
            m_pSession->m_Files[strKey] = handle;
        return handle;
    }

    CTypedResourceHandle<CAnimation> CSwfImporter::ImportAnimation(CSwfAnimationImporterOptions& _options)
    {
        Swf::CSwfAnimationParser parser;
        if (!ParseFile(parser, _options) || !IsNameFree<CAnimation>(_options, _options.m_FileName.GetFullFileName()))
            return CTypedResourceHandle<CAnimation>();

        CResourceManager& manager = *GetManager();
        const Base::CString strName = _options.m_FileName.GetFullFileName();
        // Made before the nested imports, so its handle can be registered first.
        CTypedResourceHandle<CAnimation> hAnimation = manager.GetOrCreateResource<CAnimation>(strName);
        // When Import already opened a session, this scope owns nothing.
        CSessionScope session(*this);
        // Registered before the nested imports, so a file naming this one back gets this handle
        // instead of importing it again.
        m_pSession->m_Files[SessionKey(_options)] = hAnimation;

        std::vector<CAnimationMessage> vecMessages;
        parser.GetMessages(vecMessages);
        for (CAnimationMessage& message : vecMessages)
        {
            // Messages come with the parser's defaults, and only those naming an SWF file import
            // one.
            const bool bImport = message.m_iTypeId == AnimationMessageType::Import;
            if ((!bImport && message.m_iTypeId != AnimationMessageType::SetAnimation) || message.m_ParamArray.empty() ||
                !NamesSwfFile(message.m_ParamArray.front()))
                continue;
            Base::CFileName nested(message.m_ParamArray.front());
            if (bImport)
            {
                // An Import names a skin: the nested name takes the skin extension, and the shared
                // skin options are reused with their name replaced.
                nested.SetExtension(_options.m_SkinExtension);
                _options.m_SkinOptions.m_FileName = nested;
                message.m_ResourceUsed = ImportNested(_options.m_SkinOptions);
            }
            else
            {
                // A copy, so the outer options keep their own file name.
                CSwfAnimationImporterOptions copy(_options);
                nested.SetExtension(_options.m_AnimationExtension);
                copy.m_FileName = nested;
                message.m_ResourceUsed = ImportNested(copy);
            }
            if (!message.m_ResourceUsed.IsValidHandle())
            {
                // What this import made goes with the last handle to it.
                m_pSession->m_Files[SessionKey(_options)] = CResourceHandle();
                Refuse(_options, "m_ResourceUsed.IsValidHandle()",
                       "the import of " + Base::ToOsPath(nested.GetFullFileName()) + " it names failed");
                return CTypedResourceHandle<CAnimation>();
            }
        }

        // Only a complete import changes the animation.
        hAnimation->SetLength(static_cast<float>(parser.GetFrameCount()) / parser.GetFrameRate());
        // Keys are moved out of the parser and appended after any the animation already holds. The
        // length is frames over rate: 48 frames at 24 per second last 2 seconds.
        std::vector<CAnimationKey> vecKeys;
        parser.TakeKeys(vecKeys);
        hAnimation->ReserveKeys(hAnimation->GetKeyCount() + vecKeys.size());
        for (CAnimationKey& key : vecKeys)
            hAnimation->AddKey(std::move(key));
        // Messages carry the handles set above.
        for (const CAnimationMessage& message : vecMessages)
            hAnimation->AddMessage(message);
        MarkComplete(*hAnimation);
        return hAnimation;
    }

    CTypedResourceHandle<CCompositeControllerData> CSwfImporter::ImportCompositeControllerData(
        CSwfCompositeControllerImporterOptions& _options)
    {
        Swf::CSwfMeshParser parser;
        if (!ParseMesh(parser, _options) ||
            !IsNameFree<CCompositeControllerData>(_options, _options.m_FileName.GetFullFileName()))
            return CTypedResourceHandle<CCompositeControllerData>();
        CTypedResourceHandle<CCompositeControllerData> hData =
            GetManager()->GetOrCreateResource<CCompositeControllerData>(_options.m_FileName.GetFullFileName());
        CJoint* pRoot = hData->GetSkeleton()->GetRootJoint();
        // The trees are freed when the function returns.
        STrees trees;
        parser.BuildNodeTree(trees.m_Names, trees.m_Transformations);
        CopyDataTreeToJoints(trees.m_Names, *pRoot, CJointNameCopier());
        CopyDataTreeToJoints(trees.m_Transformations, *pRoot, CJointTransformationCopier());
        MarkComplete(*hData);
        return hData;
    }

    CResourceImporter* CSwfImporterFactory::CreateImporter(const Base::CCRCString& _extension)
    {
        (void)_extension;
        // Every extension gets a new importer, which DestroyImporter deletes.
        return new CSwfImporter();
    }

    void CSwfImporterFactory::DestroyImporter(CResourceImporter* _pImporter)
    {
        delete _pImporter;
    }
}
