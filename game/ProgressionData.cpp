/*
 * Gives index-checked access to a progression's step handles and fills them from an ahs node tree,
 * requesting one step resource per child of the Steps node.
 */
#include "game/ProgressionData.h"

#include "base/Assert.h"
#include "game/GameDataSupport.h"

namespace Game
{
    const CProgressionData::StepHandle& CProgressionData::GetStep(std::uint32_t _uIndex) const
    {
        // A static handle, so the reference returned after a failed check stays valid.
        static const StepHandle s_Invalid;
        if (!Base::Verify(_uIndex < GetStepCount(), "_uIndex < GetStepCount()", "Index out of bounds"))
            return s_Invalid;
        return m_Steps[_uIndex];
    }

    void CAhsProgressionDataLoader::Load(const Engine::CResourceHandle& _handle, Base::CStreamReader& _reader,
                                         std::uint32_t _uSize)
    {
        // Data that already holds steps is left as it is and the stream is not read, so loading
        // the same handle again does not append the steps twice.
        const CProgressionData* pData = Engine::CTypedResourceHandle<CProgressionData>::CastUnchecked(_handle).Get();
        if (pData && pData->GetStepCount() > 0)
            return;
        CAhsDataLoader<CProgressionData>::Load(_handle, _reader, _uSize);
    }

    void CAhsProgressionDataLoader::Read(CProgressionData& _data, const Engine::CAhsNode& _root)
    {
        static const Engine::CAhsKey s_Steps("Steps");

        const Engine::CAhsNode* pSteps = _root.FindDescendant(s_Steps.GetCRC());
        if (!pSteps)
            return;
        // The handles are gathered here and added to the data only after every child has been
        // checked.
        std::vector<CProgressionData::StepHandle> steps;
        for (const Engine::CAhsNode* pChild = pSteps->GetFirstChild(); pChild; pChild = pChild->GetNextSibling())
        {
            // The step file is requested at once; the handle can exist before its resource has
            // been read.
            const Engine::CResourceHandle hStep = RequestDataFile(_data, *pChild);
            if (!CheckDataFileClass(hStep, Base::CTypeInfo<CProgressionStepData>::GetID(), _data, pChild->GetName()))
                FailDataLoad(_data, "(*_handle.m_oIter)->IsTypeOf(Base::CTypeInfo<T>::GetID())",
                             "step " + Base::ReportedName(pChild->GetName(), Base::ReportedNameStart, "'") +
                                 " is not progression step data: " + Base::ReportedPath(pChild->GetValue()));
            steps.push_back(CProgressionData::StepHandle::CastUnchecked(hStep));
        }
        for (const CProgressionData::StepHandle& hStep : steps)
            _data.AddStep(hStep);
    }
}
