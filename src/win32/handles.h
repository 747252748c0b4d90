// Owners of the handles the Windows layer takes: each gives its handle back
// when it goes, on every path out of the scope that took it (an early
// return, an error thrown). One owner a handle: a handle handed to the
// system or to another owner is released from here (Release) first.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <utility>

namespace horone::win32 {

// A handle and the call that gives it back. `Invalid` is the value of no
// handle (nullptr, or INVALID_HANDLE_VALUE for files).
template <class Handle, class Traits>
class Owned {
 public:
  Owned() = default;
  explicit Owned(Handle h) : h_(h) {}
  ~Owned() { Reset(); }
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;
  Owned(Owned&& other) noexcept : h_(other.Release()) {}
  Owned& operator=(Owned&& other) noexcept {
    if (this != &other) Reset(other.Release());
    return *this;
  }

  Handle Get() const { return h_; }
  explicit operator bool() const { return h_ != Traits::Invalid(); }
  // Gives the handle back now, and takes `h` instead.
  void Reset(Handle h = Traits::Invalid()) {
    if (h_ != Traits::Invalid()) Traits::Close(h_);
    h_ = h;
  }
  // The handle is the caller's from now on.
  Handle Release() { return std::exchange(h_, Traits::Invalid()); }

 private:
  Handle h_ = Traits::Invalid();
};

struct FileTraits {
  static HANDLE Invalid() { return INVALID_HANDLE_VALUE; }
  static void Close(HANDLE h) { CloseHandle(h); }
};
// A file (CreateFileW).
using OwnedFile = Owned<HANDLE, FileTraits>;

struct FindTraits {
  static HANDLE Invalid() { return INVALID_HANDLE_VALUE; }
  static void Close(HANDLE h) { FindClose(h); }
};
// A folder's listing (FindFirstFileW).
using OwnedFind = Owned<HANDLE, FindTraits>;

struct KernelTraits {
  static HANDLE Invalid() { return nullptr; }
  static void Close(HANDLE h) { CloseHandle(h); }
};
// A kernel object other than a file: an event, a thread.
using OwnedHandle = Owned<HANDLE, KernelTraits>;

struct FontTraits {
  static HFONT Invalid() { return nullptr; }
  static void Close(HFONT h) { DeleteObject(h); }
};
// A font (CreateFontW). Deleted only once no window uses it: a window given
// a font with WM_SETFONT keeps the handle, it does not own it.
using OwnedFont = Owned<HFONT, FontTraits>;

struct IconTraits {
  static HICON Invalid() { return nullptr; }
  static void Close(HICON h) { DestroyIcon(h); }
};
// An icon loaded from the resources (LoadImageW without LR_SHARED). Given
// to window classes and windows, which do not own it: it goes after them.
using OwnedIcon = Owned<HICON, IconTraits>;

struct ImageListTraits {
  static HIMAGELIST Invalid() { return nullptr; }
  static void Close(HIMAGELIST h) { ImageList_Destroy(h); }
};
// An image list (ImageList_Create). A list view given one keeps it only
// with LVS_SHAREIMAGELISTS; without, it would destroy it as well.
using OwnedImageList = Owned<HIMAGELIST, ImageListTraits>;

// A window's device context (GetDC), released to the window.
class WindowDC {
 public:
  explicit WindowDC(HWND h) : h_(h), dc_(GetDC(h)) {}
  ~WindowDC() {
    if (dc_) ReleaseDC(h_, dc_);
  }
  WindowDC(const WindowDC&) = delete;
  WindowDC& operator=(const WindowDC&) = delete;
  HDC Get() const { return dc_; }
  explicit operator bool() const { return dc_ != nullptr; }

 private:
  HWND h_;
  HDC dc_;
};

// A GDI object selected into a device context; what was selected before
// is selected again when it goes.
class Selected {
 public:
  Selected(HDC dc, HGDIOBJ object) : dc_(dc), old_(dc ? SelectObject(dc, object) : nullptr) {}
  ~Selected() {
    if (dc_ && old_) SelectObject(dc_, old_);
  }
  Selected(const Selected&) = delete;
  Selected& operator=(const Selected&) = delete;

 private:
  HDC dc_;
  HGDIOBJ old_;
};

// A window's device context with a font selected into it: for measuring
// texts as the window draws them.
class FontDC {
 public:
  FontDC(HWND h, HFONT font) : dc_(h), font_(dc_.Get(), font) {}
  HDC Get() const { return dc_.Get(); }
  explicit operator bool() const { return static_cast<bool>(dc_); }

 private:
  WindowDC dc_;
  Selected font_;
};

// The clipboard, open while this lives (OpenClipboard); closed on every
// path out, an error thrown while it is open included.
class OpenedClipboard {
 public:
  // Tries once; Opened() says whether it succeeded.
  explicit OpenedClipboard(HWND owner) : open_(OpenClipboard(owner) != 0) {}
  ~OpenedClipboard() {
    if (open_) CloseClipboard();
  }
  OpenedClipboard(const OpenedClipboard&) = delete;
  OpenedClipboard& operator=(const OpenedClipboard&) = delete;
  bool Opened() const { return open_; }

 private:
  bool open_;
};

}  // namespace horone::win32
