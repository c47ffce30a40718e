/* Visibility of the suite's flat exports: the only symbols a deliverable shows. */
#ifndef QN_EXPORT_H
#define QN_EXPORT_H

#ifdef __cplusplus
#define QN_EXTERN_C extern "C"
#else
#define QN_EXTERN_C
#endif

#define QN_EXPORT QN_EXTERN_C __attribute__((visibility("default")))

#endif
