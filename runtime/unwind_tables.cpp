// The unwind tables of a static program, found without the heap.
//
// A program linked statically with GNU tools registers its .eh_frame section
// with the unwinder at start-up (crtbeginT.o calls __register_frame_info).
// The first exception then sorts every entry of that section, with malloc,
// before it can unwind a single frame: millions of instructions, on the way
// to a report that should need neither. Linked into a static program
// (with grammar_forms_program), the registration does nothing, and the linker
// writes the sorted index it makes anyway (--eh-frame-hdr), which the
// unwinder finds through dl_iterate_phdr and searches in place.

// NOLINTBEGIN(bugprone-reserved-identifier, cert-dcl37-c, cert-dcl51-cpp, readability-identifier-naming)
extern "C" {
void __wrap___register_frame_info(const void* begin, void* object);
void* __wrap___deregister_frame_info(const void* begin);

void __wrap___register_frame_info(const void* /*begin*/, void* /*object*/) {}

void* __wrap___deregister_frame_info(const void* /*begin*/) { return nullptr; }
}
// NOLINTEND(bugprone-reserved-identifier, cert-dcl37-c, cert-dcl51-cpp, readability-identifier-naming)
