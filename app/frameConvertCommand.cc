// `docweave convert`: reading the command line, loading the template, converting each file.
#include "app/frameConvertCommand.h"

#include "app/frameConverter.h"
#include "app/frameDefaultTemplate.h"
#include "app/frameSendCommand.h"
#include "passes/frameImages.h"
#include "support/vApp.h"
#include "support/vFile.h"
#include "support/vInt.h"
#include "support/vMessageSink.h"
#include "template/kdtFileSet.h"

bool frameParseConvertArgs(const std::vector<std::string>& args, frameConvertOptions* options,
                           std::string* error) {
  *options = frameConvertOptions();
  bool templateGiven = false;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (optionsEnded || arg.empty() || arg[0] != '-' || arg == "-") {
      options->files.push_back(arg);
    } else if (arg == "--") {
      optionsEnded = true;
    } else if (arg == "--help" || arg == "-h") {
      options->help = true;
    } else if (arg == "--version") {
      options->version = true;
    } else if (arg == "--convert-images") {
      options->convertImages = true;
    } else if (arg == "--template" || arg.starts_with("--template=")) {
      if (templateGiven) {
        *error = "--template may be given only once";
        return false;
      }
      templateGiven = true;
      if (arg == "--template") {
        if (i + 1 == args.size()) {
          *error = "--template needs a template file (FILE.kdt)";
          return false;
        }
        options->templatePath = args[++i];
      } else {
        options->templatePath = arg.substr(std::string("--template=").size());
      }
      if (options->templatePath.empty()) {
        *error = "--template needs a template file (FILE.kdt)";
        return false;
      }
    } else if (arg == "--edition" || arg.starts_with("--edition=")) {
      if (arg == "--edition" && i + 1 < args.size()) {
        options->edition = args[++i];
      } else {
        options->edition = arg == "--edition" ? std::string() : arg.substr(10);
      }
      if (options->edition != "Vintner" && options->edition != "Foundry") {
        *error = "--edition needs Vintner or Foundry";
        return false;
      }
    } else {
      *error = "unknown option " + arg;
      return false;
    }
  }
  if (options->files.empty() && !options->help && !options->version) {
    *error = "no MIF file given";
    return false;
  }
  return true;
}

std::string frameConvertUsage() {
  return "usage: docweave convert [--template FILE.kdt] [--convert-images]\n"
         "                        [--edition Vintner|Foundry] FILE.mif...\n"
         "       docweave send [--wait] [--start] COMMAND [DOCUMENT [MIF]]\n"
         "       docweave            (no arguments: the windowed converter, which maps formats\n"
         "                            and serves the host plug-in; QT_QPA_PLATFORM=offscreen\n"
         "                            runs it without a display)\n"
         "\n"
         "Converts each MIF file into HTML pages written next to it, with the default template\n"
         "fminit/docweave/vintner.kdt below FMHome ([FrameMaker5] FMHome of win.ini in the\n"
         "profile directory; by default the directory that holds docweave).\n"
         "\n"
         "  --template FILE.kdt  use this template instead of the default one\n"
         "  --convert-images     convert imported EPS, PostScript and PDF graphics to PNG (with\n"
         "                       Ghostscript) and WMF ones to SVG (with wmf2svg) when no image a\n"
         "                       browser shows is found beside them\n"
         "  --edition NAME       Vintner (the default) reads the MIF file alone; Foundry also has\n"
         "                       the host application write an intermediate MIF file of each\n"
         "                       document and read it again with the template's hidden conditions\n"
         "                       left out, writes the MIF or PostScript files of the tables and\n"
         "                       frames that the template generates, and runs the commands of\n"
         "                       @EXECUTE macros while writing; it needs the host application\n"
         "  --help               show this text\n"
         "  --version            show the product, edition and version\n"
         "\n"
         "Exit status: 0 when every file converted, 1 when one did not, 2 for a usage error,\n"
         "255 when the template is missing or invalid.";
}

int frameConvertCommand(const std::vector<std::string>& args) {
  frameConvertOptions options;
  std::string error;
  if (!frameParseConvertArgs(args, &options, &error)) {
    vMessageSink::error("docweave convert: " + error + "\n" + frameConvertUsage());
    return frameExitUsage;
  }
  vApp app(frameProduct, options.edition, frameVersion);
  if (options.help) {
    vMessageSink::info(frameConvertUsage());
    return frameExitConverted;
  }
  if (options.version) {
    vMessageSink::info(frameVersionText(app));
    return frameExitConverted;
  }

  // The shell has expanded the names already: a "$" or "%" in them is part of the file's name.
  const vFile here = vFile::currentDirectory();
  auto asGiven = [&here](const std::string& name) { return vFile(vString(name), here, vString()); };
  const vFile templateFile = options.templatePath.empty() ? frameDefaultTemplateFile(frameFMHome())
                                                          : asGiven(options.templatePath);
  std::shared_ptr<kdtFileSet> fileSet = frameLoadTemplate(templateFile);
  if (!fileSet) {
    vMessageSink::error(frameTemplateErrorText(templateFile));
    return frameExitBadTemplate;
  }
  if (options.convertImages)
    fileSet->runtime().insertOrAssign(std::make_shared<vString>(frameConvertImagesKey),
                                      std::make_shared<vInt>(1));
  frameConverter converter(std::move(fileSet));
  int status = frameExitConverted;
  for (const std::string& name : options.files) {
    // The MIF file is its own document, so it is never deleted as a temporary copy.
    const vFile file = asGiven(name);
    if (!converter.RunConvert(file, file)) status = frameExitFailed;
  }
  return status;
}

int frameDocweaveCommand(const std::vector<std::string>& args) {
  if (!args.empty() && args[0] == "convert") {
    return frameConvertCommand(std::vector<std::string>(args.begin() + 1, args.end()));
  }
  if (!args.empty() && args[0] == "send") {
    return frameSendCommand(std::vector<std::string>(args.begin() + 1, args.end()));
  }
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h" || args[0] == "--version")) {
    return frameConvertCommand(args);
  }
  if (args.empty()) {
    vMessageSink::error("docweave: no command word given\n" + frameConvertUsage());
  } else {
    vMessageSink::error("docweave: unknown command " + args[0] + "\n" + frameConvertUsage());
  }
  return frameExitUsage;
}
