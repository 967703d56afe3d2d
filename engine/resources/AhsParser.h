#pragma once

#include <cstdint>

namespace Base
{
    class IAsciiStreamReader;
    class IAsciiStreamWriter;
}

namespace Engine
{
    class CAhsNode;
    class CAhsNodeArena;

    // Reader and writer of AHS text, and owner of the tree it reads: the
    // root node "ROOT", whose children are the file's entries. A loader
    // builds one on its stack, parses, looks its keys up and lets it go; a
    // saver fills the root and writes it.
    //
    // The text: entries of a name, an optional value up to the line end and
    // an optional block of entries in braces; the outermost entry is "ROOT".
    // Reading never fails on malformed text, which gives the entries that
    // could be read; only blocks nested deeper than MaxDepth end the
    // program. A zero byte ends the text like the end of the data.
    class CAhsParser
    {
    public:
        // How deep blocks may nest, the root's own block counted, in the
        // text read and in the text written: far above any real file and
        // above the depth the GUI files allow. The text of a tree, a tab per
        // level on every line, then stays within a bounded multiple of the
        // text it was read from.
        static constexpr std::uint32_t MaxDepth = 256;

        // The root "ROOT" with an empty value and no children.
        CAhsParser();
        // Deletes the whole tree, root included.
        ~CAhsParser();
        CAhsParser(const CAhsParser&) = delete;
        CAhsParser& operator=(const CAhsParser&) = delete;

        CAhsNode* GetRoot() const { return m_pRoot; }

        // Reads the whole text into the tree (the size is not used) and
        // returns true. A root that already has children is reported (not
        // fatal) and the new entries are added to it; an outermost entry not
        // named "ROOT" is reported as "Wrong format" and read into the root
        // all the same, the first ten of them each, the rest in one report
        // at the end ("Wrong format in <n> more places"). A missing "}" at
        // the end closes every open block.
        // A block opened deeper than MaxDepth ends the program with a fatal
        // check naming its line (see CAhsLineOrigin; the file is named by
        // the loader's "while loading" line).
        bool Parse(Base::IAsciiStreamReader& _reader, std::uint32_t _uDataSize);

        // Writes the tree from the root at depth 0 and returns true; false,
        // as the static Write says, when it cannot.
        bool Write(Base::IAsciiStreamWriter& _writer) const;
        // Writes the node and its subtree at depth 0: one line per node (tabs
        // for the depth, the name, one blank, the value, CR LF) and a block in
        // braces for a node with children or without a parent. Returns true.
        // A null node, and a subtree whose blocks would nest deeper than
        // MaxDepth (the node's own block counted), are reported (not fatal),
        // nothing is written and false is returned: what is written can be
        // read back. Time and memory grow with the text written.
        static bool Write(const CAhsNode* _pNode, Base::IAsciiStreamWriter& _writer);

    private:
        // Holds the nodes the parser makes, root included.
        CAhsNodeArena* m_pArena;
        CAhsNode* m_pRoot = nullptr;
    };

    // While one lives, the reports of the parsers of its thread count the
    // lines of the text they read from the given line on: the text is the
    // data of a file whose header takes the lines before it. Without one a
    // text starts at line 1. They nest; the innermost counts.
    class CAhsLineOrigin
    {
    public:
        explicit CAhsLineOrigin(std::uint32_t _uFirstLine);
        ~CAhsLineOrigin();
        CAhsLineOrigin(const CAhsLineOrigin&) = delete;
        CAhsLineOrigin& operator=(const CAhsLineOrigin&) = delete;

        // The first line of the text the parsers of this thread read now.
        static std::uint32_t GetFirstLine();

    private:
        std::uint32_t m_uOuterFirstLine;
    };
}
