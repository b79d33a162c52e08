/*
 * Draws SVG pictures with librsvg. rasterize gets the parsed file from document, which reads and
 * parses it on first use, and renders it into a canvas made for the box and density. The document
 * map owns one reference to each handle and keeps failures as null entries, so a bad file is read
 * and reported once.
 */
#include "backends/raster/picture_raster.hpp"

#include <gio/gio.h>
#include <librsvg/rsvg.h>

#include <cctype>

#include "backends/raster/raster_canvas.hpp"
#include "runtime/content_source.hpp"

namespace morur {

// The folder is captured by value, so the reader can outlive the string passed in. The reason for
// a failed read is dropped here; document reports it as unreadable.
AssetReader diskAssetReader(const std::string& contentDir) {
  return [contentDir](const std::string& file) -> std::shared_ptr<const std::string> {
    std::string why;
    auto bytes =
        content::readRegularFile(contentDir + "/" + file, content::maxBytes(content::FileKind::Picture), why);
    if (!bytes) return nullptr;
    return std::make_shared<const std::string>(std::move(*bytes));
  };
}

RsvgHandle* parsePicture(const std::string& path, const std::string& bytes, std::string& problem) {
  // The stream borrows the bytes without copying them. That works because the parse is synchronous
  // and ends before this function returns. The caller owns the handle it gets back.
  GInputStream* stream = g_memory_input_stream_new_from_data(bytes.data(), gssize(bytes.size()), nullptr);
  GFile* base = g_file_new_for_path(path.c_str());
  GError* error = nullptr;
  RsvgHandle* handle =
      rsvg_handle_new_from_stream_sync(stream, base, RSVG_HANDLE_FLAGS_NONE, nullptr, &error);
  if (!handle) {
    problem = error ? error->message : "does not parse";
    while (!problem.empty() && std::isspace(static_cast<unsigned char>(problem.back()))) problem.pop_back();
  }
  if (error) g_error_free(error);
  g_object_unref(base);
  g_object_unref(stream);
  return handle;
}

PictureRasterizer::PictureRasterizer(std::string contentDir, AssetReader read,
                                     std::function<void(const std::string&)> trace)
    : dir_(std::move(contentDir)), read_(std::move(read)), trace_(std::move(trace)) {
  if (!read_) read_ = diskAssetReader(dir_);
}

PictureRasterizer::~PictureRasterizer() {
  for (auto& [file, handle] : documents_) {
    if (handle) g_object_unref(handle);
  }
}

RsvgHandle* PictureRasterizer::document(const std::string& file) {
  auto it = documents_.find(file);
  if (it != documents_.end()) return it->second;
  RsvgHandle* handle = nullptr;
  std::string problem;
  if (auto bytes = read_(file); !bytes) {
    problem = "cannot be read";
  } else {
    handle = parsePicture(dir_ + "/" + file, *bytes, problem);
  }
  if (!handle && trace_) trace_("picture " + file + " left empty: " + problem);
  documents_[file] = handle;
  return handle;
}

RasterImage PictureRasterizer::rasterize(const PictureGraphic& picture, double density) {
  // Tested before the lookup, so a picture with an empty box does not cause its file to be loaded.
  if (picture.box.empty()) return {};
  RsvgHandle* handle = document(picture.file);
  if (!handle) return {};
  RasterCanvas canvas(picture.box, density);
  if (!canvas.ok()) return {};
  // The canvas context already maps box units to pixels, so the viewport is the plain box;
  // multiplying it by the density would scale the picture twice.
  RsvgRectangle viewport{picture.box.x, picture.box.y, picture.box.w, picture.box.h};
  GError* error = nullptr;
  if (!rsvg_handle_render_document(handle, canvas.cr(), &viewport, &error)) {
    // Refused once, refused every time (librsvg's limits hold at any size): it is not tried again.
    if (trace_)
      trace_("picture " + picture.file + " not drawn: " + (error ? error->message : "render failed"));
    // The reference is given up here, so the map entry must become null as well, or the destructor
    // would release the handle a second time.
    g_object_unref(handle);
    documents_[picture.file] = nullptr;
    if (error) g_error_free(error);
    return {};
  }
  return canvas.take();
}

}  // namespace morur
