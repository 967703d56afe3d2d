/*
 * Checks CResourceHandle and CTypedResourceHandle against a CResourceManager that each test's
 * fixture owns. Copies and assignments add references, and releasing the last one lets the manager
 * delete the resource and drop it from its list. Typed handles cache a pointer: implicit
 * conversions and StaticCast assert the type, while CastUnchecked leaves the pointer null on a
 * mismatch. The file also checks handle equality and the ready event that SetReady raises.
 */
#include "engine/resources/ResourceHandle.h"

#include "engine/resources/ResourceManager.h"
#include "engine/resources/ResourceTestSupport.h"
#include "support/LogFile.h"

#include <gtest/gtest.h>

namespace
{
    using Engine::CResourceHandle;
    using Engine::CTypedResourceHandle;
    using Test::COtherResource;
    using Test::CTestResource;

    // Counts the resources alive, so a test sees when the manager deletes one.
    class CCountedResource : public CTestResource
    {
        BASE_DECLARE_TYPE(CCountedResource, CTestResource)
    public:
        static CCountedResource* Create() { return new CCountedResource(); }
        CCountedResource() { ++Alive(); }
        ~CCountedResource() override { --Alive(); }
        // The counter is one process-wide static shared by every test. The absolute counts below
        // hold only if earlier tests released their counted resources.
        static int& Alive()
        {
            static int s_iAlive = 0;
            return s_iAlive;
        }
    };

    struct CHandleFixture : public ::testing::Test
    {
        Engine::CResourceManager m_Manager;

        // This dereferences the handle, so it needs a valid one.
        std::uint32_t CountOf(const CResourceHandle& _handle) const { return _handle.GetResource()->GetRefCount(); }
    };

    TEST_F(CHandleFixture, CopiesCountAndTheLastReleaseDeletesThroughTheManager)
    {
        CResourceHandle first = m_Manager.GetOrCreateResource<CCountedResource>("Data\\a.tst");
        EXPECT_EQ(CCountedResource::Alive(), 1);
        EXPECT_EQ(CountOf(first), 1u);
        {
            CResourceHandle copy(first);
            CResourceHandle assigned;
            assigned = first;
            // There are three references: first, copy and assigned.
            EXPECT_EQ(CountOf(first), 3u);
            // Self-assignment must leave the count as it was.
            assigned = assigned;
            EXPECT_EQ(CountOf(first), 3u);
            EXPECT_TRUE(copy == first);
        }
        EXPECT_EQ(CountOf(first), 1u);

        // Releasing the only reference deletes the resource through the manager. A second Release
        // on the now invalid handle does nothing. The lookup in "DATA\\A.TST" upper case shows
        // that names match without regard to case.
        first.Release();
        EXPECT_FALSE(first.IsValidHandle());
        first.Release();
        EXPECT_EQ(CCountedResource::Alive(), 0);
        EXPECT_TRUE(m_Manager.GetResourceList().empty());
        EXPECT_FALSE(m_Manager.GetResource("DATA\\A.TST").IsValidHandle());
    }

    TEST_F(CHandleFixture, AssigningAnotherResourceMovesTheReference)
    {
        CResourceHandle a = m_Manager.GetOrCreateResource<CCountedResource>("a");
        CResourceHandle b = m_Manager.GetOrCreateResource<CCountedResource>("b");
        CResourceHandle holder = a;
        holder = b;
        EXPECT_EQ(CountOf(a), 1u);
        EXPECT_EQ(CountOf(b), 2u);
        // a held the last reference to "a", so replacing it with an empty handle deletes that
        // resource, and only "b" stays alive.
        a = CResourceHandle();
        EXPECT_EQ(CCountedResource::Alive(), 1);
        EXPECT_EQ(Engine::GetResourceName(holder), "b");
        // An invalid handle has an empty name.
        EXPECT_EQ(Engine::GetResourceName(a), "");
    }

    TEST_F(CHandleFixture, EqualityNeedsTwoValidHandlesOfOneResource)
    {
        CResourceHandle a = m_Manager.GetOrCreateResource<CTestResource>("a");
        CResourceHandle a2 = m_Manager.GetResource("A");
        CResourceHandle b = m_Manager.GetOrCreateResource<CTestResource>("b");
        const CResourceHandle none1;
        const CResourceHandle none2;

        EXPECT_TRUE(a == a2);
        EXPECT_FALSE(a != a2);
        EXPECT_FALSE(a == b);
        EXPECT_TRUE(a != b);
        // Equality needs both handles valid, so two empty handles compare unequal and != is true
        // for them.
        EXPECT_FALSE(none1 == none2);
        EXPECT_TRUE(none1 != none2);
        EXPECT_FALSE(none1 == a);
        EXPECT_FALSE(CResourceHandle::GetInvalid().IsValidHandle());
        // GetInvalid hands out one shared object, not a new handle each time.
        EXPECT_EQ(&CResourceHandle::GetInvalid(), &CResourceHandle::GetInvalid());
    }

    TEST_F(CHandleFixture, TheListEndGivesAnInvalidHandleWithoutReference)
    {
        CResourceHandle a = m_Manager.GetOrCreateResource<CTestResource>("a");
        // A handle built from the list's end iterator is invalid and takes no reference, so a's
        // count stays 1.
        const CResourceHandle atEnd(&m_Manager, m_Manager.GetResourceList().end());
        EXPECT_FALSE(atEnd.IsValidHandle());
        EXPECT_EQ(CountOf(a), 1u);
    }

    TEST_F(CHandleFixture, TypedHandlesCacheTheirResource)
    {
        CTypedResourceHandle<CTestResource> typed = m_Manager.GetOrCreateResource<CTestResource>("a");
        ASSERT_NE(typed.Get(), nullptr);
        EXPECT_EQ(typed.Get(), typed.GetResource());
        typed->m_strData = "x";

        const CResourceHandle plain = typed;
        CTypedResourceHandle<CTestResource> back(plain);
        EXPECT_EQ(back->m_strData, "x");
        // There are three references: typed, plain and back.
        EXPECT_EQ(CountOf(plain), 3u);

        // As a base it is accepted; the cached pointer stays right.
        CTypedResourceHandle<Engine::IResource> asBase = plain;
        EXPECT_EQ(asBase.Get(), typed.Get());
        CTypedResourceHandle<CTestResource> viaExplicit = asBase.StaticCast<CTestResource>();
        EXPECT_EQ(viaExplicit.Get(), typed.Get());

        // Assigning an invalid handle clears the cached pointer as well as the handle.
        back = CResourceHandle();
        EXPECT_EQ(back.Get(), nullptr);
        EXPECT_FALSE(back.IsValidHandle());
    }

    TEST_F(CHandleFixture, AnInvalidHandleConvertsToAnInvalidTypedOneWithoutReport)
    {
        ::Test::CLogFile log;
        // An invalid source skips the type assertion, so nothing is logged.
        const CTypedResourceHandle<CTestResource> typed = CResourceHandle();
        EXPECT_EQ(typed.Get(), nullptr);
        EXPECT_TRUE(log.ReadLines().empty());
    }

    TEST_F(CHandleFixture, TheUncheckedConversionLeavesAWrongTypeNull)
    {
        ::Test::CLogFile log;
        const CResourceHandle other = m_Manager.GetOrCreateResource<COtherResource>("other");
        // CastUnchecked keeps the reference but leaves the pointer null when the type does not
        // match, and it logs nothing.
        const auto typed = CTypedResourceHandle<CTestResource>::CastUnchecked(other);
        EXPECT_TRUE(typed.IsValidHandle());
        EXPECT_EQ(typed.Get(), nullptr);
        EXPECT_TRUE(log.ReadLines().empty());

        // Copies stay null: re-casting the resource would give a mistyped
        // pointer to the other class.
        const CTypedResourceHandle<CTestResource> copy = typed;
        CTypedResourceHandle<CTestResource> assigned;
        assigned = typed;
        EXPECT_EQ(copy.Get(), nullptr);
        EXPECT_EQ(assigned.Get(), nullptr);
        EXPECT_TRUE(assigned.IsValidHandle());
    }

    TEST_F(CHandleFixture, AWrongImplicitCastEndsTheProgram)
    {
        ::Test::CLogFile log;
        const CResourceHandle other = m_Manager.GetOrCreateResource<COtherResource>("other");
        // A wrong type ends the program both when a typed handle is constructed and when one is
        // assigned.
        EXPECT_DEATH(CTypedResourceHandle<CTestResource> typed(other), "");
        EXPECT_TRUE(log.Contains("!_handle.IsValidHandle() || (*_handle.m_oIter)->IsTypeOf("
                                 "Base::CTypeInfo<T>::GetID()) failed\n Invalid handle implicit cast"));
        CTypedResourceHandle<CTestResource> assigned;
        EXPECT_DEATH(assigned = other, "");
    }

    TEST_F(CHandleFixture, AWrongExplicitCastEndsTheProgram)
    {
        ::Test::CLogFile log;
        const CResourceHandle other = m_Manager.GetOrCreateResource<COtherResource>("other");
        // StaticCast asserts the resource's type before casting.
        EXPECT_DEATH(other.StaticCast<CTestResource>(), "");
        EXPECT_TRUE(log.Contains("(*m_oIter)->IsTypeOf(Base::CTypeInfo<NewType>::GetID()) failed\n"
                                 " Invalid handle explicit cast"));
    }

    TEST_F(CHandleFixture, DereferencingAnInvalidHandleEndsTheProgram)
    {
        const CResourceHandle none;
        // GetResource on an invalid handle ends the program instead of returning null.
        EXPECT_DEATH(none.GetResource(), "");
    }

    // Counts the raises of a ready event.
    struct CReadyCounter : public Engine::IResource::ReadySubscriber
    {
        int m_iCalls = 0;
        void Invoke() override { ++m_iCalls; }
    };

    TEST_F(CHandleFixture, SetReadyRaisesTheEventOnEveryCall)
    {
        CTypedResourceHandle<CTestResource> typed = m_Manager.GetOrCreateResource<CTestResource>("a");
        EXPECT_FALSE(typed->IsLoaded());
        EXPECT_FALSE(typed->IsReady());
        CReadyCounter counter;
        typed->SubscribeReady(&counter);
        // A new resource is neither loaded nor ready. SetReady raises the event on every call,
        // even when the resource is already ready, and an unsubscribed counter gets no more calls.
        typed->SetReady();
        typed->SetReady();
        EXPECT_TRUE(typed->IsReady());
        EXPECT_EQ(counter.m_iCalls, 2);
        typed->UnsubscribeReady(&counter);
        typed->SetReady();
        EXPECT_EQ(counter.m_iCalls, 2);
    }
}
