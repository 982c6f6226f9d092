/* The C interface between a host and its plug-ins: the table of host operations that the host
 * hands a plug-in when it starts it (the session), and the entry points a plug-in library exports
 * with C linkage. Both sides are plain C so that a host and a plug-in built apart still meet.
 * Strings the host returns belong to the plug-in, which gives them back with FreeString. */
#ifndef DOCWEAVE_PLUGIN_DWHOSTSESSION_H_
#define DOCWEAVE_PLUGIN_DWHOSTSESSION_H_

#ifdef __cplusplus
extern "C" {
#endif

/* Objects of the host (documents, menus, commands) are numbers; 0 is no object. */
typedef unsigned int dwObject;
/* A set of numbered parameters for a save or an open, made and released by the host. */
typedef struct dwParams dwParams;

/* The identifiers the plug-in passes (the host's own numbers). */
enum {
  dwPropActiveDocument = 51, /* identifier property of the session: the active document */
  dwPropPathName = 20,       /* string property of a document: its path, "" when never saved */
  dwPropHomeDirectory = 87,  /* string property of the session: the host's home directory */
  dwObjectMenu = 55,         /* object type of a menu, looked up by name */
  dwObjectMenuItem = 57,     /* object type of a menu item, looked up by name */
  dwNotifyQuit = 27,         /* the notification sent when the host session ends */
  dwSaveFormat = 1,          /* save parameter: 1 writes the interchange (MIF) format */
  dwAlertWarning = 3         /* the alert type the plug-in uses */
};

typedef struct dwHostSession {
  unsigned int size; /* sizeof(dwHostSession) as the host was built; a smaller one is refused */
  void* host;        /* passed back as the first argument of every operation */

  dwObject (*GetIdProperty)(void* host, dwObject object, int property);
  /* A new string (free it with FreeString), or a null pointer on failure. */
  char* (*GetStringProperty)(void* host, dwObject object, int property);
  void (*FreeString)(void* host, char* text);
  dwObject (*GetNamedObject)(void* host, int objectType, const char* name);
  void (*AddCommandToMenu)(void* host, dwObject menu, dwObject item);
  /* Choosing the command calls the plug-in's ApiClientCommand with `number`. */
  dwObject (*DefineAndAddCommand)(void* host, int number, dwObject menu, const char* tag,
                                  const char* label, const char* shortcut);
  void (*RequestNotification)(void* host, int notification, int on);
  /* The interactive save with an empty name: the saved document, or 0 when cancelled or failed. */
  dwObject (*SimpleSave)(void* host, dwObject document, const char* name, int interactive);
  dwParams* (*GetSaveDefaultParams)(void* host);
  dwParams* (*GetOpenDefaultParams)(void* host);
  void (*SetParam)(void* host, dwParams* params, int parameter, int value);
  void (*FreeParams)(void* host, dwParams* params);
  /* Save and open return the document (0 on failure). */
  dwObject (*Save)(void* host, dwObject document, const char* path, const dwParams* params);
  dwObject (*Open)(void* host, const char* path, const dwParams* params);
  /* Shows `text`; returns when the user has closed it. */
  void (*Alert)(void* host, const char* text, int type);
} dwHostSession;

#if defined(__GNUC__)
#define DW_EXPORT __attribute__((visibility("default")))
#else
#define DW_EXPORT
#endif

/* The plug-in's entry points, looked up by name with the system's loader. Each returns 0 unless
 * it says otherwise. */
typedef int (*dwVersionValidateFn)(int major, int minor);
typedef int (*dwStartupFn)(const dwHostSession* session);
typedef int (*dwInitializeFn)(int code);
typedef int (*dwNotifyFn)(int notification, dwObject object, const char* text, int number);
typedef int (*dwCommandFn)(int command);
typedef int (*dwMessageFn)(const char* message, dwObject object);
typedef int (*dwDialogFn)(dwObject dialog, int item, int modifiers);
typedef int (*dwShutdownFn)(void);

/* 0 when the plug-in accepts the host's interface version, -1 otherwise. */
DW_EXPORT int ApiClientVersionValidate(int major, int minor);
/* Keeps the session for every later call; -1 when it is unusable. */
DW_EXPORT int ApiClientStartup(const dwHostSession* session);
DW_EXPORT int ApiClientInitialize(int code);
DW_EXPORT int ApiClientNotify(int notification, dwObject object, const char* text, int number);
DW_EXPORT int ApiClientCommand(int command);
DW_EXPORT int ApiClientMessage(const char* message, dwObject object);
DW_EXPORT int ApiClientDialog(dwObject dialog, int item, int modifiers);
DW_EXPORT int ApiClientShutdown(void);

/* The interface version a host offers. */
#define DW_HOST_VERSION_MAJOR 1
#define DW_HOST_VERSION_MINOR 0

#ifdef __cplusplus
}
#endif

#endif /* DOCWEAVE_PLUGIN_DWHOSTSESSION_H_ */
