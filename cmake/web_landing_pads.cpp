// The browser build's half of the browser's own exceptions: what a landing
// pad the compiler makes calls to learn whether its catch takes the thrown
// object. It replaces the compiler library's own (libunwind's wasm file),
// whose hand-over record is a per-thread variable in threaded builds while
// this compiler's landing pads write to it as one shared variable: every
// typed catch then missed, and only catch (...) caught anything. Here it is
// one shared variable on both sides. Two threads inside landing pads at the
// same moment would share it; the game's threads throw nothing but the
// network callbacks' own errors, which are caught where they are thrown.
#include <cstdint>
#include <unwind.h>

extern "C" {

_Unwind_Reason_Code __gxx_personality_wasm0(int version, _Unwind_Action actions, uint64_t exception_class,
                                            _Unwind_Exception* exception, _Unwind_Context* context);

// What the landing pad tells the personality routine, and what it answers.
struct _Unwind_LandingPadContext {
  uintptr_t lpad_index;  // the landing pad, counted in the function's exception table
  uintptr_t lsda;        // that table
  uintptr_t selector;    // the answer: which catch takes the object (0: none)
};

_Unwind_LandingPadContext __wasm_lpad_context;

// Called in landing pads: the browser has unwound the stack to here, and the
// personality routine says which of the pad's catches matches.
_Unwind_Reason_Code _Unwind_CallPersonality(void* exception) {
  auto* object = static_cast<_Unwind_Exception*>(exception);
  __wasm_lpad_context.selector = 0;
  return __gxx_personality_wasm0(1, _UA_CLEANUP_PHASE, object->exception_class, object,
                                 reinterpret_cast<_Unwind_Context*>(&__wasm_lpad_context));
}

// Called by __cxa_throw: the browser does the unwinding.
_Unwind_Reason_Code _Unwind_RaiseException(_Unwind_Exception* exception) {
  __builtin_wasm_throw(0, exception);
}

// Called by __cxa_end_catch.
void _Unwind_DeleteException(_Unwind_Exception* exception) {
  if (exception->exception_cleanup) exception->exception_cleanup(_URC_FOREIGN_EXCEPTION_CAUGHT, exception);
}

// The personality routine's answer; register 1 is the selector.
void _Unwind_SetGR(_Unwind_Context* context, int index, _Unwind_Word value) {
  if (index == 1) reinterpret_cast<_Unwind_LandingPadContext*>(context)->selector = value;
}

// The landing pad's index, which the routine takes as 1-based after subtracting one.
_Unwind_Word _Unwind_GetIP(_Unwind_Context* context) {
  return reinterpret_cast<_Unwind_LandingPadContext*>(context)->lpad_index + 2;
}

void _Unwind_SetIP(_Unwind_Context*, _Unwind_Word) {
}

void* _Unwind_GetLanguageSpecificData(_Unwind_Context* context) {
  return reinterpret_cast<void*>(reinterpret_cast<_Unwind_LandingPadContext*>(context)->lsda);
}

_Unwind_Ptr _Unwind_GetRegionStart(_Unwind_Context*) {
  return 0;
}

}  // extern "C"
