/*
 * Writes the state of chosen objects as JSON lines while a run goes on. afterFrame decides whether
 * a line is due, write builds it and hands it to the stream, and finish adds a closing line and
 * closes the file. The first error is kept in failure_ and stops further lines, so callers can
 * poll failed() rather than check each frame.
 */
#include "app/trace.h"

#include <cerrno>
#include <cstring>

#include "app/options.h"
#include "common/strings.h"
#include "platform/engine.h"
#include "platform/widgets.h"

namespace cl::app {

void appendJsonString(std::string& out, const std::string& s) {
  out += '"';
  // Read as unsigned so that bytes from 0x80 up, as in UTF-8 text, are not negative and taken for
  // control characters; they pass through unchanged.
  for (unsigned char c : s) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  out += '"';
}

// Covers a run that ends without finish(), for instance when init fails after the trace was
// opened.
TraceWriter::~TraceWriter() {
  if (out_) std::fclose(out_);
}

bool TraceWriter::open(const std::string& file, std::vector<std::string> probes, double every,
                       std::string& error) {
  file_ = file;
  out_ = std::fopen(file.c_str(), "w");
  if (!out_) {
    error = printable(file) + ": cannot be written (" + std::strerror(errno) + ")";
    return false;
  }
  probes_ = std::move(probes);
  // Must be above zero, since afterFrame moves next_ forward by it until it passes the run time.
  every_ = every;
  next_ = 0;
  return true;
}

// Keeps only the first error. It reads errno, so call it straight after the operation that failed.
void TraceWriter::fail() {
  if (failure_.empty())
    failure_ = printable(file_) + ": the trace could not be written (" + std::strerror(errno) + ")";
}

void TraceWriter::afterFrame(Engine& engine, double runTime, bool sceneChanged) {
  if (!out_ || failed()) return;
  // With an interval of 0.5 and next_ at 0.5, a frame at 1.7 writes one line and moves next_ to
  // 2.0, so missed intervals are not made up. A scene change at 2.2 with next_ at 2.5 adds a line
  // and leaves next_ alone.
  if (sceneChanged || runTime + 1e-9 >= next_) {
    write(engine, runTime);
    while (next_ <= runTime + 1e-9) next_ += every_;
  }
}

bool TraceWriter::finish(Engine& engine, double runTime) {
  if (!out_) return failure_.empty();
  if (!failed() && lastFrame_ != engine.clock().frame) write(engine, runTime);
  // Lines may still sit in the stream's buffer, so a full disk can first show here or in the close
  // below.
  if (std::fflush(out_) != 0 || std::ferror(out_)) fail();
  if (std::fclose(out_) != 0) fail();
  out_ = nullptr;
  return failure_.empty();
}

void TraceWriter::write(Engine& engine, double runTime) {
  lastFrame_ = engine.clock().frame;
  char buf[128];
  const GameClock& c = engine.clock();
  std::snprintf(buf, sizeof buf,
                "{\"t\":%.6f,\"run_t\":%.6f,\"frame\":%llu,\"scene\":%d,\"probes\":{", c.gameTime,
                runTime, static_cast<unsigned long long>(c.frame), engine.scenes().currentIndex());
  line_ = buf;
  Scene* scene = engine.scene();
  for (size_t i = 0; i < probes_.size(); ++i) {
    if (i) line_ += ',';
    appendJsonString(line_, probes_[i]);
    // A probe that finds no object still gets its entry, with shown false and neither text nor
    // value.
    Object* o = scene ? scene->findAny(probes_[i]) : nullptr;
    line_ += ":{\"shown\":";
    line_ += o && o->shownInHierarchy() ? "true" : "false";
    if (o) {
      if (auto* t = o->get<Text>()) {
        line_ += ",\"text\":";
        appendJsonString(line_, shownText(*t, engine));
      } else if (auto* b = o->get<Button>(); b && !shownText(*b, engine).empty()) {
        line_ += ",\"text\":";
        appendJsonString(line_, shownText(*b, engine));
      }
      // The first widget found in this order gives the value, so an object with both a slider and
      // an image reports the slider.
      float value = 0;
      bool has = true;
      if (auto* s = o->get<Slider>())
        value = s->value();
      else if (auto* sb = o->get<Scrollbar>())
        value = sb->value();
      else if (auto* p = o->get<ProgressBar>())
        value = p->value();
      else if (auto* im = o->get<Image>())
        value = im->fillAmount();
      else
        has = false;
      if (has) {
        std::snprintf(buf, sizeof buf, ",\"value\":%.6f", static_cast<double>(value));
        line_ += buf;
      }
    }
    line_ += '}';
  }
  line_ += "}}\n";
  if (std::fputs(line_.c_str(), out_) < 0) return fail();
  // The first line goes out at once: an output that takes nothing (a full
  // disk) is found before the run has gone far.
  if (!flushedOnce_) {
    flushedOnce_ = true;
    if (std::fflush(out_) != 0) fail();
  }
}

}  // namespace cl::app
