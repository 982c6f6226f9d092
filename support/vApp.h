// vApp: the converter's one application object. It carries the product's identity, what the
// program learns about its machine and user at start-up (the install directory from the
// profile, which it also exports as VELTRANEHOME), and the three operations the rest of the
// program calls on it: show a status message, stop on a fatal error, end the program.
#ifndef DOCWEAVE_SUPPORT_VAPP_H_
#define DOCWEAVE_SUPPORT_VAPP_H_

#include "support/vDate.h"
#include "support/vHash.h"
#include "support/vString.h"

// A dictionary of named settings (keyed by vString; empty in the converter, neither loaded nor
// stored) with the application's fields. One instance per process, reachable through current().
// The windowed converter derives from it to show the start-up notice and to repaint on
// message(); everything a user sees goes through the message interface (vMessageSink).
class vApp : public vHash {
 public:
  // The profile file and key that hold the install directory, and its default.
  static constexpr const char* kProfileFile = "korvane.ini";
  static constexpr const char* kInstallKey = "InstallDirectory";
  static constexpr const char* kDefaultInstallDirectory = "/opt/korvane";
  static constexpr const char* kFatalText = "Sorry, a fatal error occured.  Exiting...";

  // Becomes the current application object. Reads the install directory from section
  // "<product> <edition> version <version>" of korvane.ini in the profile directory (default
  // /opt/korvane) and puts VELTRANEHOME=<install directory> into the process environment, so
  // that environment expansion and started programs see it. `defaults`, when given, is copied
  // into the settings dictionary.
  vApp(const vString& product, const vString& edition, const vString& version,
       const vString& settingsName = vString(), const vHash* defaults = nullptr);
  ~vApp() override;
  vApp(const vApp&) = delete;
  vApp& operator=(const vApp&) = delete;

  // The current application object, or null before one is made and after it is destroyed.
  static vApp* current();

  const vString& product() const { return product_; }
  const vString& edition() const { return edition_; }
  const vString& version() const { return version_; }
  const vString& installDirectory() const { return installDirectory_; }
  const vString& platform() const { return platform_; }
  const vString& settingsName() const { return settingsName_; }
  const vDate& created() const { return created_; }
  const vString& userName() const { return userName_; }
  const vString& homeDirectory() const { return homeDirectory_; }
  const vString& processor() const { return processor_; }
  const vString& operatingSystem() const { return operatingSystem_; }
  bool environmentRead() const { return environmentRead_; }
  // The profile section the install directory is read from ("Korvane Vintner version 1.5").
  const vString& profileSection() const { return profileSection_; }

  // Shows a status text (a progress line such as "Processing External Files ...") through the
  // current message sink.
  virtual void message(const vString& text);
  // Shows "Sorry, a fatal error occured.  Exiting..." and ends the process with status -1.
  [[noreturn]] virtual void fatalError();
  // Ends the process with status 0.
  [[noreturn]] virtual void exit();

 private:
  vString product_;
  vString edition_;
  vString installDirectory_;
  vString version_;
  vString platform_;
  vString settingsName_;
  vDate created_;
  vString userName_;
  vString homeDirectory_;
  vString processor_;
  vString operatingSystem_;
  bool environmentRead_ = false;
  vString profileSection_;
};

#endif  // DOCWEAVE_SUPPORT_VAPP_H_
