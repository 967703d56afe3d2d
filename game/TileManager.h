#pragma once

#include "base/TypeInfo.h"
#include "base/Uncopyable.h"
#include "maths/Rect.h"
#include "maths/Vector2D.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace Engine
{
    // Files elements in the cells of a regular grid over the area from (0, 0)
    // to (width, height), so that the elements near a point or in a rectangle
    // are found without looking at all of them. An element's area is its
    // local bounds moved by its local position (GetLocalBounds, GetPosition).
    // With one column and one row, the single cell holds every element in the
    // order in which it was first filed.
    template <class T>
    class CTileManager : public Base::IUncopyable
    {
        BASE_DECLARE_TYPE(CTileManager, Base::IUncopyable)
    public:
        using Cell = std::vector<T>;
        // (column, row)
        using Coordinates = std::pair<std::int32_t, std::int32_t>;

        CTileManager() { Rebuild(); }
        ~CTileManager() override = default;

        // Without clamping, a negative x gives column -1 and a negative y row
        // -1. With clamping, every coordinate falls into the grid. A zero or
        // negative extent gives index 0 on that axis.
        Coordinates GetTileCoordinates(const Maths::C2DVector<float>& _vPoint, bool _bClamp) const;

        // Files a new element, or files a filed element again after it moved;
        // cells it stays in keep its place.
        void Insert(const T& _element);
        // An element that is not filed is ignored.
        void Remove(const T& _element);
        // Re-creates the cells for the current columns and rows and files
        // every element again by its current area.
        void Rebuild();

        const Cell& GetCell(const Maths::C2DVector<float>& _vPoint) const;
        const Cell& GetCellAt(std::uint32_t _uIndex) const { return m_Cells[_uIndex]; }
        // Appends the elements of every cell the rectangle touches (an element
        // once per such cell).
        void CollectInRect(std::vector<T>& _out, const Maths::CRect<float>& _rect) const;

        void SetColumns(std::uint32_t _uColumns) { m_uColumns = std::max<std::uint32_t>(_uColumns, 1); }
        void SetRows(std::uint32_t _uRows) { m_uRows = std::max<std::uint32_t>(_uRows, 1); }
        void SetWidth(float _fWidth) { m_fWidth = _fWidth; }
        void SetHeight(float _fHeight) { m_fHeight = _fHeight; }
        std::uint32_t GetColumns() const { return m_uColumns; }
        std::uint32_t GetRows() const { return m_uRows; }
        std::uint32_t GetCellCount() const { return static_cast<std::uint32_t>(m_Cells.size()); }
        bool IsFiled(const T& _element) const { return m_Filing.find(_element) != m_Filing.end(); }

    private:
        static std::int32_t Index(float _fValue, std::uint32_t _uCount, float _fExtent);
        void GatherCells(const Maths::CRect<float>& _rect, std::vector<std::uint32_t>& _cells) const;
        static void EraseFirst(Cell& _cell, const T& _element)
        {
            const auto it = std::find(_cell.begin(), _cell.end(), _element);
            if (it != _cell.end())
                _cell.erase(it);
        }

        std::vector<Cell> m_Cells;
        std::map<T, std::vector<std::uint32_t>> m_Filing;
        float m_fWidth = 4096.0f;
        float m_fHeight = 4096.0f;
        std::uint32_t m_uColumns = 1;
        std::uint32_t m_uRows = 1;
    };

    template <class T>
    std::int32_t CTileManager<T>::Index(float _fValue, std::uint32_t _uCount, float _fExtent)
    {
        if (!(_fExtent > 0.0f))
            return 0;
        const double dIndex = static_cast<double>(_fValue) * _uCount / _fExtent;
        // Far points and NaN would not fit an int: they land past the end,
        // which clamping brings back to the last index.
        if (!(dIndex < 2147483647.0))
            return 2147483647;
        return static_cast<std::int32_t>(dIndex);
    }

    template <class T>
    typename CTileManager<T>::Coordinates CTileManager<T>::GetTileCoordinates(const Maths::C2DVector<float>& _vPoint,
                                                                                bool _bClamp) const
    {
        std::int32_t iColumn = _vPoint.x >= 0.0f ? Index(_vPoint.x, m_uColumns, m_fWidth) : (_bClamp ? 0 : -1);
        if (!_bClamp && _vPoint.y < 0.0f)
            return Coordinates(iColumn, -1);
        std::int32_t iRow = _vPoint.y >= 0.0f ? Index(_vPoint.y, m_uRows, m_fHeight) : 0;
        if (_bClamp)
        {
            if (static_cast<std::uint32_t>(iColumn) > m_uColumns - 1)
                iColumn = static_cast<std::int32_t>(m_uColumns - 1);
            if (static_cast<std::uint32_t>(iRow) > m_uRows - 1)
                iRow = static_cast<std::int32_t>(m_uRows - 1);
        }
        return Coordinates(iColumn, iRow);
    }

    template <class T>
    void CTileManager<T>::GatherCells(const Maths::CRect<float>& _rect, std::vector<std::uint32_t>& _cells) const
    {
        const Coordinates lower = GetTileCoordinates(Maths::C2DVector<float>(_rect.left, _rect.top), true);
        const Coordinates upper = GetTileCoordinates(Maths::C2DVector<float>(_rect.right, _rect.bottom), true);
        for (std::int32_t iColumn = lower.first; iColumn <= upper.first; ++iColumn)
        {
            for (std::int32_t iRow = lower.second; iRow <= upper.second; ++iRow)
                _cells.push_back(static_cast<std::uint32_t>(iColumn) + static_cast<std::uint32_t>(iRow) * m_uColumns);
        }
    }

    template <class T>
    void CTileManager<T>::Insert(const T& _element)
    {
        const Maths::CRect<float> local = _element->GetLocalBounds();
        const Maths::C2DVector<float> vPosition = _element->GetPosition();
        std::vector<std::uint32_t> vecNew;
        GatherCells(Maths::CRect<float>(local.left + vPosition.x, local.top + vPosition.y, local.right + vPosition.x,
                                        local.bottom + vPosition.y),
                    vecNew);
        std::vector<std::uint32_t>& entry = m_Filing[_element];
        std::vector<std::uint32_t> vecKept;
        for (std::uint32_t uCell : entry)
        {
            const auto it = std::find(vecNew.begin(), vecNew.end(), uCell);
            if (it != vecNew.end())
            {
                vecNew.erase(it);
                vecKept.push_back(uCell);
            }
            else
            {
                EraseFirst(m_Cells[uCell], _element);
            }
        }
        entry.swap(vecKept);
        for (std::uint32_t uCell : vecNew)
        {
            m_Cells[uCell].push_back(_element);
            entry.push_back(uCell);
        }
    }

    template <class T>
    void CTileManager<T>::Remove(const T& _element)
    {
        const auto it = m_Filing.find(_element);
        if (it == m_Filing.end())
            return;
        for (std::uint32_t uCell : it->second)
            EraseFirst(m_Cells[uCell], _element);
        m_Filing.erase(it);
    }

    template <class T>
    void CTileManager<T>::Rebuild()
    {
        std::set<T> setElements;
        for (const Cell& cell : m_Cells)
            setElements.insert(cell.begin(), cell.end());
        m_Cells.clear();
        m_Cells.resize(static_cast<std::size_t>(m_uColumns) * m_uRows);
        m_Filing.clear();
        for (const T& element : setElements)
            Insert(element);
    }

    template <class T>
    const typename CTileManager<T>::Cell& CTileManager<T>::GetCell(const Maths::C2DVector<float>& _vPoint) const
    {
        const Coordinates coordinates = GetTileCoordinates(_vPoint, true);
        return m_Cells[static_cast<std::uint32_t>(coordinates.first) +
                       static_cast<std::uint32_t>(coordinates.second) * m_uColumns];
    }

    template <class T>
    void CTileManager<T>::CollectInRect(std::vector<T>& _out, const Maths::CRect<float>& _rect) const
    {
        std::vector<std::uint32_t> vecCells;
        GatherCells(_rect, vecCells);
        for (std::uint32_t uCell : vecCells)
            _out.insert(_out.end(), m_Cells[uCell].begin(), m_Cells[uCell].end());
    }
}
