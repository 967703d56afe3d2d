#pragma once

#include <cstdint>
#include <type_traits>

namespace Base
{
    // The run-time identity of a class: the address of a one-byte static that
    // belongs to that class alone. Valid for one run; never persisted.
    class CTypeID
    {
    public:
        constexpr CTypeID() = default;
        constexpr explicit CTypeID(const void* _pAddress) : m_pAddress(_pAddress) {}
        constexpr bool operator==(const CTypeID& _other) const { return m_pAddress == _other.m_pAddress; }
        constexpr bool operator!=(const CTypeID& _other) const { return m_pAddress != _other.m_pAddress; }
        constexpr bool IsValid() const { return m_pAddress != nullptr; }

    private:
        const void* m_pAddress = nullptr;
    };

    template <class T>
    struct CTypeInfo
    {
        static CTypeID GetID() { return T::GetStaticType(); }
    };

    namespace Detail
    {
        template <class... TParents>
        inline bool AnyParentAccepts(CTypeID _id)
        {
            return (TParents::IsStaticTypeOf(_id) || ...);
        }
    }
}

// Declares the type identity of a class that has no declared parent in the
// scheme. Place it first in the class body so GetType and IsTypeOf come first.
#define BASE_DECLARE_ROOT_TYPE(ClassName)                                                    \
public:                                                                                      \
    static ::Base::CTypeID GetStaticType()                                                   \
    {                                                                                        \
        static const char s_cTypeByte = 0;                                                   \
        return ::Base::CTypeID(&s_cTypeByte);                                                \
    }                                                                                        \
    static bool IsStaticTypeOf(::Base::CTypeID _id) { return _id == GetStaticType(); }      \
    virtual ::Base::CTypeID GetType() const { return GetStaticType(); }                      \
    virtual bool IsTypeOf(::Base::CTypeID _id) const { return IsStaticTypeOf(_id); }        \
                                                                                             \
private:

// Declares the type identity of a class together with its declared parents in
// the scheme (its primary base, and any interfaces it wants to be cast to).
// Every parent must itself carry a type declaration.
#define BASE_DECLARE_TYPE(ClassName, ...)                                                    \
public:                                                                                      \
    static ::Base::CTypeID GetStaticType()                                                   \
    {                                                                                        \
        static const char s_cTypeByte = 0;                                                   \
        return ::Base::CTypeID(&s_cTypeByte);                                                \
    }                                                                                        \
    static bool IsStaticTypeOf(::Base::CTypeID _id)                                         \
    {                                                                                        \
        return _id == GetStaticType() || ::Base::Detail::AnyParentAccepts<__VA_ARGS__>(_id); \
    }                                                                                        \
    ::Base::CTypeID GetType() const override { return GetStaticType(); }                     \
    bool IsTypeOf(::Base::CTypeID _id) const override { return IsStaticTypeOf(_id); }       \
                                                                                             \
private:

namespace Base
{
    namespace Detail
    {
        template <class TTo, class TFrom, class = void>
        struct CanStaticCast : std::false_type {};
        template <class TTo, class TFrom>
        struct CanStaticCast<TTo, TFrom, std::void_t<decltype(static_cast<TTo*>(std::declval<TFrom*>()))>>
            : std::true_type {};

        // Reports the failed cast at the caller's place and ends the process.
        [[noreturn]] void ReportBadCast(const char* _szFile, std::uint32_t _uLine);
    }

    // Checked downcast through the type identity scheme. Null gives null
    // without a report. An object of another type gives null; with
    // _bAssertIfNULL set that is reported, naming the caller's place, and
    // ends the process.
    template <class T, class TFrom>
    T* DynamicCast(TFrom* _pObject, bool _bAssertIfNULL = false, const char* _szFile = __builtin_FILE(),
                   std::uint32_t _uLine = __builtin_LINE())
    {
        if (!_pObject)
            return nullptr;
        T* pResult = nullptr;
        if (_pObject->IsTypeOf(CTypeInfo<T>::GetID()))
        {
            using TPlainFrom = std::remove_cv_t<TFrom>;
            if constexpr (Detail::CanStaticCast<T, TPlainFrom>::value)
                pResult = static_cast<T*>(const_cast<TPlainFrom*>(_pObject));
            else
                // Interfaces reached through a virtual or side base.
                pResult = dynamic_cast<T*>(const_cast<TPlainFrom*>(_pObject));
        }
        if (!pResult && _bAssertIfNULL)
            Detail::ReportBadCast(_szFile, _uLine);
        return pResult;
    }

    template <class T, class TFrom>
    const T* DynamicCast(const TFrom* _pObject, bool _bAssertIfNULL = false, const char* _szFile = __builtin_FILE(),
                         std::uint32_t _uLine = __builtin_LINE())
    {
        return DynamicCast<T>(const_cast<TFrom*>(_pObject), _bAssertIfNULL, _szFile, _uLine);
    }
}
