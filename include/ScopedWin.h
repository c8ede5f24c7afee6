// Small owners of Win32 resources: each releases what it holds in its
// destructor and cannot be copied (a copy would release twice).
#pragma once

#include <windows.h>
#include <unknwn.h>

#include <utility>

// Owner of a kernel handle (file, event, mapping, token). Null and
// INVALID_HANDLE_VALUE both mean "none".
class ScopedHandle {
public:
    ScopedHandle() = default;
    explicit ScopedHandle(HANDLE handle) : handle_(handle) {}
    ~ScopedHandle() { Reset(); }
    ScopedHandle(const ScopedHandle&) = delete;
    ScopedHandle& operator=(const ScopedHandle&) = delete;
    ScopedHandle(ScopedHandle&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
    ScopedHandle& operator=(ScopedHandle&& other) noexcept
    {
        if (this != &other)
            Reset(std::exchange(other.handle_, nullptr));
        return *this;
    }

    HANDLE Get() const { return handle_; }
    bool IsValid() const { return handle_ && handle_ != INVALID_HANDLE_VALUE; }
    void Reset(HANDLE handle = nullptr)
    {
        if (IsValid())
            CloseHandle(handle_);
        handle_ = handle;
    }
    HANDLE Release() { return std::exchange(handle_, nullptr); }

private:
    HANDLE handle_ = nullptr;
};

// Owner of a loaded library (one FreeLibrary per successful load).
class ScopedModule {
public:
    ScopedModule() = default;
    explicit ScopedModule(HMODULE module) : module_(module) {}
    ~ScopedModule() { Reset(); }
    ScopedModule(const ScopedModule&) = delete;
    ScopedModule& operator=(const ScopedModule&) = delete;
    ScopedModule(ScopedModule&& other) noexcept : module_(std::exchange(other.module_, nullptr)) {}
    ScopedModule& operator=(ScopedModule&& other) noexcept
    {
        if (this != &other)
            Reset(std::exchange(other.module_, nullptr));
        return *this;
    }

    HMODULE Get() const { return module_; }
    explicit operator bool() const { return module_ != nullptr; }
    void Reset(HMODULE module = nullptr)
    {
        if (module_)
            FreeLibrary(module_);
        module_ = module;
    }
    // Gives up the reference without freeing it: the library stays loaded
    // for the rest of the process.
    HMODULE Detach() { return std::exchange(module_, nullptr); }
    // Looks up an export and converts it to the function type `Fn`.
    template <typename Fn> Fn Proc(const char* name) const
    {
        return module_ ? reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module_, name)))
                       : nullptr;
    }

private:
    HMODULE module_ = nullptr;
};

// Owner of an open registry key.
class ScopedRegKey {
public:
    ScopedRegKey() = default;
    ~ScopedRegKey() { Reset(); }
    ScopedRegKey(const ScopedRegKey&) = delete;
    ScopedRegKey& operator=(const ScopedRegKey&) = delete;

    HKEY Get() const { return key_; }
    // For functions that write the key: the old key is closed first.
    HKEY* Receive()
    {
        Reset();
        return &key_;
    }
    void Reset()
    {
        if (key_)
            RegCloseKey(key_);
        key_ = nullptr;
    }

private:
    HKEY key_ = nullptr;
};

// Owner of one COM interface reference.
template <typename T> class ScopedComPtr {
public:
    ScopedComPtr() = default;
    // Takes over one reference.
    explicit ScopedComPtr(T* ptr) : ptr_(ptr) {}
    ~ScopedComPtr() { Reset(); }
    ScopedComPtr(const ScopedComPtr&) = delete;
    ScopedComPtr& operator=(const ScopedComPtr&) = delete;
    // Movable, so owners can live in containers (a storage stack).
    ScopedComPtr(ScopedComPtr&& other) noexcept : ptr_(std::exchange(other.ptr_, nullptr)) {}
    ScopedComPtr& operator=(ScopedComPtr&& other) noexcept
    {
        if (this != &other) {
            Reset();
            ptr_ = std::exchange(other.ptr_, nullptr);
        }
        return *this;
    }

    T* Get() const { return ptr_; }
    T* operator->() const { return ptr_; }
    explicit operator bool() const { return ptr_ != nullptr; }
    // For functions that write an interface pointer: the old one is
    // released first.
    T** Receive()
    {
        Reset();
        return &ptr_;
    }
    void** ReceiveVoid() { return reinterpret_cast<void**>(Receive()); }
    void Reset()
    {
        if (ptr_)
            ptr_->Release();
        ptr_ = nullptr;
    }
    T* Detach() { return std::exchange(ptr_, nullptr); }

private:
    T* ptr_ = nullptr;
};

// Owner of a mapped view of a file mapping.
class ScopedMapView {
public:
    ScopedMapView() = default;
    explicit ScopedMapView(void* view) : view_(view) {}
    ~ScopedMapView() { Reset(); }
    ScopedMapView(const ScopedMapView&) = delete;
    ScopedMapView& operator=(const ScopedMapView&) = delete;

    void* Get() const { return view_; }
    void Reset(void* view = nullptr)
    {
        if (view_)
            UnmapViewOfFile(view_);
        view_ = view;
    }
    void* Release() { return std::exchange(view_, nullptr); }

private:
    void* view_ = nullptr;
};

// Owner of memory from LocalAlloc (and the functions that hand it out so:
// security descriptors from text, SID texts, FormatMessage buffers).
template <typename T> class ScopedLocal {
public:
    ScopedLocal() = default;
    ~ScopedLocal() { Reset(); }
    ScopedLocal(const ScopedLocal&) = delete;
    ScopedLocal& operator=(const ScopedLocal&) = delete;

    T Get() const { return ptr_; }
    T* Receive()
    {
        Reset();
        return &ptr_;
    }
    void Reset()
    {
        if (ptr_)
            LocalFree(reinterpret_cast<HLOCAL>(ptr_));
        ptr_ = nullptr;
    }

private:
    T ptr_ = nullptr;
};

// Owner of a GDI object made by hand (pen, brush, font, bitmap, region):
// DeleteObject at the end. Stock objects need no owner.
template <typename T> class ScopedGdiObject {
public:
    ScopedGdiObject() = default;
    explicit ScopedGdiObject(T object) : object_(object) {}
    ~ScopedGdiObject() { Reset(); }
    ScopedGdiObject(const ScopedGdiObject&) = delete;
    ScopedGdiObject& operator=(const ScopedGdiObject&) = delete;

    T Get() const { return object_; }
    operator T() const { return object_; }
    void Reset(T object = nullptr)
    {
        if (object_)
            DeleteObject(object_);
        object_ = object;
    }
    // Hands the object on (to a window that takes it over, for instance).
    T Release() { return std::exchange(object_, nullptr); }

private:
    T object_ = nullptr;
};

using ScopedPen = ScopedGdiObject<HPEN>;
using ScopedBrush = ScopedGdiObject<HBRUSH>;
using ScopedFont = ScopedGdiObject<HFONT>;
using ScopedBitmap = ScopedGdiObject<HBITMAP>;
using ScopedRegion = ScopedGdiObject<HRGN>;

// Owner of an icon or cursor made at run time (DestroyIcon).
class ScopedIcon {
public:
    ScopedIcon() = default;
    explicit ScopedIcon(HICON icon) : icon_(icon) {}
    ~ScopedIcon() { Reset(); }
    ScopedIcon(const ScopedIcon&) = delete;
    ScopedIcon& operator=(const ScopedIcon&) = delete;

    HICON Get() const { return icon_; }
    operator HICON() const { return icon_; }
    void Reset(HICON icon = nullptr)
    {
        if (icon_)
            DestroyIcon(icon_);
        icon_ = icon;
    }

private:
    HICON icon_ = nullptr;
};

// Owner of a memory device context compatible with another DC (the
// screen's for null): DeleteDC at the end.
class ScopedMemoryDC {
public:
    ScopedMemoryDC() = default;
    explicit ScopedMemoryDC(HDC compatibleWith) : dc_(CreateCompatibleDC(compatibleWith)) {}
    ~ScopedMemoryDC() { Reset(); }
    ScopedMemoryDC(const ScopedMemoryDC&) = delete;
    ScopedMemoryDC& operator=(const ScopedMemoryDC&) = delete;

    HDC Get() const { return dc_; }
    operator HDC() const { return dc_; }
    // Takes over a DC from CreateCompatibleDC; the old one is deleted.
    void Reset(HDC dc = nullptr)
    {
        if (dc_)
            DeleteDC(dc_);
        dc_ = dc;
    }

private:
    HDC dc_ = nullptr;
};

// The DC of a window (the screen's for null) from GetDC, released at the end.
class ScopedWindowDC {
public:
    explicit ScopedWindowDC(HWND window) : window_(window), dc_(GetDC(window)) {}
    ~ScopedWindowDC()
    {
        if (dc_)
            ReleaseDC(window_, dc_);
    }
    ScopedWindowDC(const ScopedWindowDC&) = delete;
    ScopedWindowDC& operator=(const ScopedWindowDC&) = delete;

    HDC Get() const { return dc_; }
    operator HDC() const { return dc_; }

private:
    HWND window_;
    HDC dc_;
};

// Selects an object into a DC and selects the previous one back at the end;
// a null DC or object selects nothing.
class ScopedSelect {
public:
    ScopedSelect(HDC dc, HGDIOBJ object) : dc_(dc), old_(dc && object ? SelectObject(dc, object) : nullptr) {}
    ~ScopedSelect()
    {
        if (old_)
            SelectObject(dc_, old_);
    }
    ScopedSelect(const ScopedSelect&) = delete;
    ScopedSelect& operator=(const ScopedSelect&) = delete;

private:
    HDC dc_;
    HGDIOBJ old_;
};
