/*
 * Makes small pictures and sounds by formula and runs them through FFmpeg's encoders, decoders and
 * demuxers. PatternPicture feeds WritePatternVideo and WriteFlvWithSound, while MovingYuvPicture
 * gives planes in the layout that EncodeFlv1WithFfmpeg takes and DecodeFlv1WithFfmpeg returns. The
 * encoding functions follow one course: open the codec, send frames and drain packets after each,
 * then send a null frame and drain once more. No state is kept between calls, and each function
 * frees the FFmpeg objects it made before it returns.
 */
#include "support/video_files.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "media/flv_tag.h"
#include "media/flv_writer.h"
#include "media/media_character.h"
#include "media/media_obj.h"
#include "platform/media_screen_video.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

namespace kovrin::test {

// Depends on its arguments alone, so a test can compute the expected picture again. Blue rises
// from left to right and green from top to bottom, under a 24 x 24 square in rows 20 to 43 that
// moves 4 pixels a picture. At width 96, picture 10 has it in columns 40 to 63, picture 20 shows
// only its first 16 columns, and picture 24 starts again at column 0.
std::vector<BYTE> PatternPicture(int width, int height, int index) {
  std::vector<BYTE> p(size_t(width) * size_t(height) * 4);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      BYTE* q = &p[(size_t(y) * size_t(width) + size_t(x)) * 4];
      const bool square = x >= index * 4 % width && x < index * 4 % width + 24 && y >= 20 && y < 44;
      // The divisor makes the last column exactly 255; the maximum keeps a picture one pixel wide
      // from dividing by zero.
      q[0] = BYTE(square ? 30 : (x * 255) / std::max(1, width - 1));
      q[1] = BYTE(square ? 220 : (y * 255) / std::max(1, height - 1));
      q[2] = BYTE(square ? 40 : 128);
      q[3] = 255;
    }
  }
  return p;
}

// Each stage runs only while `ok` holds, and the cleanup at the end is reached from every stage
// after the container context exists; the FFmpeg free functions accept what was never allocated.
bool WritePatternVideo(const std::string& path, const char* encoderName, int width, int height, int frames, int fps) {
  AVFormatContext* out = nullptr;
  if (avformat_alloc_output_context2(&out, nullptr, nullptr, path.c_str()) < 0 || !out) return false;
  const AVCodec* codec = avcodec_find_encoder_by_name(encoderName);
  AVCodecContext* c = codec ? avcodec_alloc_context3(codec) : nullptr;
  AVStream* stream = c ? avformat_new_stream(out, nullptr) : nullptr;
  bool ok = stream != nullptr;
  if (ok) {
    c->width = width;
    c->height = height;
    // One tick is one picture, so the picture number serves as the timestamp further down.
    c->time_base = AVRational{1, fps};
    c->framerate = AVRational{fps, 1};
    c->gop_size = fps;
    // Without B-frames the packets leave the encoder in display order.
    c->max_b_frames = 0;
    // Comparing seven characters matches both "flashsv" and "flashsv2", which take packed BGR; the
    // other encoders get planar 4:2:0.
    c->pix_fmt = std::strncmp(encoderName, "flashsv", 7) == 0 ? AV_PIX_FMT_BGR24 : AV_PIX_FMT_YUV420P;
    c->bit_rate = 400000;
    c->thread_count = 1;
    // Some containers, MP4 among them, keep the codec's header apart from the packets. The flag
    // has to be set before the codec is opened, and the header is then copied with the parameters.
    if (out->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    ok = avcodec_open2(c, codec, nullptr) >= 0 && avcodec_parameters_from_context(stream->codecpar, c) >= 0;
  }
  if (ok) {
    // Only a proposal: avformat_write_header may replace it with the container's own unit, which
    // is why each packet's times are converted in `drain`.
    stream->time_base = c->time_base;
    ok = avio_open(&out->pb, path.c_str(), AVIO_FLAG_WRITE) >= 0 && avformat_write_header(out, nullptr) >= 0;
  }
  AVFrame* frame = av_frame_alloc();
  AVPacket* packet = av_packet_alloc();
  // The size stays the same; only the pixel format changes, from the pattern's BGRA to what the
  // encoder takes.
  SwsContext* sws = ok ? sws_getContext(width, height, AV_PIX_FMT_BGRA, width, height, c->pix_fmt, SWS_BILINEAR,
                                        nullptr, nullptr, nullptr)
                       : nullptr;
  if (ok) {
    frame->format = c->pix_fmt;
    frame->width = width;
    frame->height = height;
    ok = av_frame_get_buffer(frame, 0) >= 0;
  }
  // Takes out whatever packets are ready. The loop ends both when the encoder wants more input and
  // when it is finished, so the same code serves after each frame and after the flush. With 10
  // pictures a second and a container counting milliseconds, timestamp 3 becomes 300. The write
  // call takes over the packet's data and leaves it blank for the next round.
  auto drain = [&]() {
    while (avcodec_receive_packet(c, packet) >= 0) {
      av_packet_rescale_ts(packet, c->time_base, stream->time_base);
      packet->stream_index = stream->index;
      av_interleaved_write_frame(out, packet);
    }
  };
  for (int i = 0; ok && i < frames; ++i) {
    const std::vector<BYTE> picture = PatternPicture(width, height, i);
    const uint8_t* src[1] = {picture.data()};
    const int srcStride[1] = {width * 4};
    // The encoder may still hold the previous picture's buffer; this gives the frame a buffer of
    // its own before it is overwritten.
    av_frame_make_writable(frame);
    sws_scale(sws, src, srcStride, 0, height, frame->data, frame->linesize);
    frame->pts = i;
    ok = avcodec_send_frame(c, frame) >= 0;
    drain();
  }
  if (ok) {
    // A null frame tells the encoder that no more input comes, so it releases the packets it held
    // back; they must be written before the trailer.
    avcodec_send_frame(c, nullptr);
    drain();
    av_write_trailer(out);
  }
  sws_freeContext(sws);
  av_packet_free(&packet);
  av_frame_free(&frame);
  avcodec_free_context(&c);
  // Freeing the format context does not close the file, so it is closed first.
  if (out && out->pb) avio_closep(&out->pb);
  avformat_free_context(out);
  return ok;
}

// Codec 2 selects the Sorenson H.263 decoder and any other number the screen video one. A packet
// the decoder refuses ends the loop, and the pictures decoded before it are returned.
std::vector<std::vector<BYTE>> DecodeScreenVideoWithFfmpeg(const std::vector<std::vector<BYTE>>& packets, int width,
                                                           int height, int codecId) {
  std::vector<std::vector<BYTE>> pictures;
  const AVCodec* codec = avcodec_find_decoder(codecId == 2 ? AV_CODEC_ID_FLV1 : AV_CODEC_ID_FLASHSV);
  AVCodecContext* c = codec ? avcodec_alloc_context3(codec) : nullptr;
  if (!c) return pictures;
  c->width = width;
  c->height = height;
  if (avcodec_open2(c, codec, nullptr) < 0) {
    avcodec_free_context(&c);
    return pictures;
  }
  AVPacket* packet = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  for (const std::vector<BYTE>& bytes : packets) {
    // FFmpeg's decoders may read beyond the end of a packet and require zeroed padding there; the
    // size given to the packet still counts only the real bytes.
    std::vector<BYTE> padded(bytes.size() + AV_INPUT_BUFFER_PADDING_SIZE, 0);
    std::memcpy(padded.data(), bytes.data(), bytes.size());
    packet->data = padded.data();
    packet->size = int(bytes.size());
    if (avcodec_send_packet(c, packet) < 0) break;
    while (avcodec_receive_frame(c, frame) >= 0) {
      std::vector<BYTE> p(size_t(width) * size_t(height) * 4);
      // H.263 frames come as YUV planes and go through the scaler, which also brings them to the
      // requested size. Screen video arrives as BGR and is copied byte for byte below, so no
      // conversion rounding enters an exact comparison.
      if (frame->format != AV_PIX_FMT_BGR24) {
        SwsContext* sws = sws_getContext(frame->width, frame->height, AVPixelFormat(frame->format), width, height,
                                         AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
        uint8_t* dst[4] = {p.data(), nullptr, nullptr, nullptr};
        int dstStride[4] = {width * 4, 0, 0, 0};
        if (sws) sws_scale(sws, frame->data, frame->linesize, 0, frame->height, dst, dstStride);
        sws_freeContext(sws);
        for (size_t i = 3; i < p.size(); i += 4) p[i] = 255;
        pictures.push_back(std::move(p));
        continue;
      }
      for (int y = 0; y < height; ++y) {
        // Rows are found by linesize, which may be larger than width * 3 because FFmpeg aligns
        // them.
        const BYTE* row = frame->data[0] + ptrdiff_t(y) * frame->linesize[0];
        for (int x = 0; x < width; ++x) {
          BYTE* q = &p[(size_t(y) * size_t(width) + size_t(x)) * 4];
          q[0] = row[3 * x], q[1] = row[3 * x + 1], q[2] = row[3 * x + 2], q[3] = 255;
        }
      }
      pictures.push_back(std::move(p));
    }
  }
  av_frame_free(&frame);
  av_packet_free(&packet);
  avcodec_free_context(&c);
  return pictures;
}

// The result is reset first, so a failed call leaves the default values. With several streams of
// one kind, the codec name is that of the last stream while the packet counts cover them all.
bool ProbeWithFfmpeg(const std::string& path, SFfmpegProbe& probe) {
  probe = SFfmpegProbe();
  AVFormatContext* f = nullptr;
  if (avformat_open_input(&f, path.c_str(), nullptr, nullptr) < 0) return false;
  if (avformat_find_stream_info(f, nullptr) < 0) {
    avformat_close_input(&f);
    return false;
  }
  const AVDictionaryEntry* tag = nullptr;
  while ((tag = av_dict_get(f->metadata, "", tag, AV_DICT_IGNORE_SUFFIX))) probe.metadata[tag->key] = tag->value;
  for (unsigned i = 0; i < f->nb_streams; ++i) {
    const AVCodecParameters* p = f->streams[i]->codecpar;
    if (p->codec_type == AVMEDIA_TYPE_VIDEO) {
      probe.videoCodec = avcodec_get_name(p->codec_id);
      probe.width = p->width;
      probe.height = p->height;
    } else if (p->codec_type == AVMEDIA_TYPE_AUDIO) {
      probe.audioCodec = avcodec_get_name(p->codec_id);
    }
  }
  AVPacket* packet = av_packet_alloc();
  while (av_read_frame(f, packet) >= 0) {
    const AVStream* st = f->streams[packet->stream_index];
    if (st->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) {
      ++probe.videoPackets;
      // Ticks times the stream's unit give seconds: 900 ticks of 1/1000 are 0.9. It is the last
      // timed packet in file order that stays, and -1 remains when there was none.
      if (packet->pts != AV_NOPTS_VALUE) probe.lastVideoTime = double(packet->pts) * av_q2d(st->time_base);
    } else if (st->codecpar->codec_type == AVMEDIA_TYPE_AUDIO) {
      ++probe.audioPackets;
    }
    av_packet_unref(packet);
  }
  av_packet_free(&packet);
  avformat_close_input(&f);
  return true;
}

// Reads one stream, the one FFmpeg ranks best. Packets, key flags and times are appended together,
// so the same index in the three lists means the same packet. A file that opens but yields no
// video packet gives false.
bool DemuxVideoWithFfmpeg(const std::string& path, SDemuxedVideo& video) {
  video = SDemuxedVideo();
  AVFormatContext* f = nullptr;
  if (avformat_open_input(&f, path.c_str(), nullptr, nullptr) < 0) return false;
  // Stays negative both when the stream information cannot be read and when no video stream is
  // found, so one test handles both.
  int index = -1;
  if (avformat_find_stream_info(f, nullptr) >= 0)
    index = av_find_best_stream(f, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  if (index < 0) {
    avformat_close_input(&f);
    return false;
  }
  const AVStream* st = f->streams[index];
  const AVCodecParameters* p = st->codecpar;
  video.width = p->width;
  video.height = p->height;
  if (p->extradata && p->extradata_size > 0) video.header.assign(p->extradata, p->extradata + p->extradata_size);
  AVPacket* packet = av_packet_alloc();
  while (av_read_frame(f, packet) >= 0) {
    if (packet->stream_index == index) {
      video.packets.emplace_back(packet->data, packet->data + packet->size);
      video.keys.push_back((packet->flags & AV_PKT_FLAG_KEY) != 0);
      // A packet without a timestamp is entered as 0 to keep the lists in step.
      video.times.push_back(packet->pts == AV_NOPTS_VALUE ? 0 : double(packet->pts) * av_q2d(st->time_base));
    }
    // Each successful read hands over a reference to packet data, for skipped streams too, and it
    // is released before the next read.
    av_packet_unref(packet);
  }
  av_packet_free(&packet);
  avformat_close_input(&f);
  return !video.packets.empty();
}

// Takes the same course as WritePatternVideo, with time counted in samples: the time base is
// 1/rate and each frame's timestamp is the number of its first sample.
bool WriteToneAudio(const std::string& path, const char* encoderName, int rate, int channels, double seconds) {
  AVFormatContext* out = nullptr;
  if (avformat_alloc_output_context2(&out, nullptr, nullptr, path.c_str()) < 0 || !out) return false;
  const AVCodec* codec = avcodec_find_encoder_by_name(encoderName);
  AVCodecContext* c = codec ? avcodec_alloc_context3(codec) : nullptr;
  AVStream* stream = c ? avformat_new_stream(out, nullptr) : nullptr;
  bool ok = stream != nullptr;
  // Remains planar float if the encoder lists none of the three formats handled below; opening the
  // codec then decides whether that is accepted.
  AVSampleFormat sampleFormat = AV_SAMPLE_FMT_FLTP;
  if (ok) {
    // The encoder's first format of the two this writer fills.
    for (const AVSampleFormat* f = codec->sample_fmts; f && *f != AV_SAMPLE_FMT_NONE; ++f)
      if (*f == AV_SAMPLE_FMT_FLTP || *f == AV_SAMPLE_FMT_S16P || *f == AV_SAMPLE_FMT_S16) {
        sampleFormat = *f;
        break;
      }
    c->sample_fmt = sampleFormat;
    c->sample_rate = rate;
    av_channel_layout_default(&c->ch_layout, channels);
    c->bit_rate = 64000;
    c->time_base = AVRational{1, rate};
    if (out->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    ok = avcodec_open2(c, codec, nullptr) >= 0 && avcodec_parameters_from_context(stream->codecpar, c) >= 0;
  }
  if (ok) {
    stream->time_base = c->time_base;
    ok = avio_open(&out->pb, path.c_str(), AVIO_FLAG_WRITE) >= 0 && avformat_write_header(out, nullptr) >= 0;
  }
  AVFrame* frame = av_frame_alloc();
  AVPacket* packet = av_packet_alloc();
  // The encoder sets its frame size when it is opened, so this cannot be read earlier. Zero means
  // that it sets no fixed size, and 1024 is used.
  const int perFrame = ok && c->frame_size > 0 ? c->frame_size : 1024;
  auto drain = [&]() {
    while (avcodec_receive_packet(c, packet) >= 0) {
      av_packet_rescale_ts(packet, c->time_base, stream->time_base);
      packet->stream_index = stream->index;
      av_interleaved_write_frame(out, packet);
    }
  };
  const int total = int(seconds * rate);
  for (int start = 0; ok && start < total; start += perFrame) {
    // Drops the buffer and resets all fields, so format, rate, layout and count have to be filled
    // in again for each frame.
    av_frame_unref(frame);
    frame->format = sampleFormat;
    frame->sample_rate = rate;
    av_channel_layout_default(&frame->ch_layout, channels);
    frame->nb_samples = std::min(perFrame, total - start);
    // An encoder with a fixed frame size gets a full last frame. For one second at 44,100 Hz in
    // frames of 1024, the 44th frame has 68 samples of tone and 956 of silence, which the test
    // against `total` below supplies.
    if (c->frame_size > 0 && !(codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE)) frame->nb_samples = perFrame;
    ok = av_frame_get_buffer(frame, 0) >= 0;
    for (int i = 0; ok && i < frame->nb_samples; ++i) {
      const double v = start + i < total ? std::sin((start + i) / 9.0) * 8000 : 0;
      for (int ch = 0; ch < channels; ++ch) {
        // Float samples run from -1 to 1, so the peak of 8000 becomes about 0.24. Planar formats
        // have one plane per channel; the interleaved one keeps everything in plane 0, where
        // sample 5 of the second stereo channel is at index 11.
        if (sampleFormat == AV_SAMPLE_FMT_FLTP) reinterpret_cast<float*>(frame->data[ch])[i] = float(v / 32768);
        else if (sampleFormat == AV_SAMPLE_FMT_S16P) reinterpret_cast<int16_t*>(frame->data[ch])[i] = int16_t(v);
        else reinterpret_cast<int16_t*>(frame->data[0])[i * channels + ch] = int16_t(v);
      }
    }
    frame->pts = start;
    ok = ok && avcodec_send_frame(c, frame) >= 0;
    drain();
  }
  if (ok) {
    avcodec_send_frame(c, nullptr);
    drain();
    av_write_trailer(out);
  }
  av_packet_free(&packet);
  av_frame_free(&frame);
  avcodec_free_context(&c);
  if (out && out->pb) avio_closep(&out->pb);
  avformat_free_context(out);
  return ok;
}

// The counterpart of DemuxVideoWithFfmpeg for the best sound stream: packets and times share their
// index, an untimed packet gets 0, and a file without sound packets gives false.
bool DemuxAudioWithFfmpeg(const std::string& path, SDemuxedAudio& audio) {
  audio = SDemuxedAudio();
  AVFormatContext* f = nullptr;
  if (avformat_open_input(&f, path.c_str(), nullptr, nullptr) < 0) return false;
  int index = -1;
  if (avformat_find_stream_info(f, nullptr) >= 0)
    index = av_find_best_stream(f, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
  if (index < 0) {
    avformat_close_input(&f);
    return false;
  }
  const AVStream* st = f->streams[index];
  const AVCodecParameters* p = st->codecpar;
  audio.rate = p->sample_rate;
  audio.channels = p->ch_layout.nb_channels;
  if (p->extradata && p->extradata_size > 0) audio.header.assign(p->extradata, p->extradata + p->extradata_size);
  AVPacket* packet = av_packet_alloc();
  while (av_read_frame(f, packet) >= 0) {
    if (packet->stream_index == index) {
      audio.packets.emplace_back(packet->data, packet->data + packet->size);
      audio.times.push_back(packet->pts == AV_NOPTS_VALUE ? 0 : double(packet->pts) * av_q2d(st->time_base));
    }
    av_packet_unref(packet);
  }
  av_packet_free(&packet);
  avformat_close_input(&f);
  return !audio.packets.empty();
}

// The content moves by whole pixels, so a motion search can find exact matches: the background
// goes left by `speed` a picture, a bright 20 x 20 block goes right by 5, and a dark 17 x 13 block
// goes left by 7 and down by 2, drawn over the other.
SYuvPicture MovingYuvPicture(int width, int height, int index, int speed) {
  SYuvPicture p;
  p.width = width;
  p.height = height;
  // Chroma is halved and rounded up, so that a width of 97 has 49 chroma columns and the last luma
  // column is covered.
  const int cw = (width + 1) / 2, ch = (height + 1) / 2;
  p.y.resize(size_t(width) * size_t(height));
  p.cb.resize(size_t(cw) * size_t(ch));
  p.cr.resize(p.cb.size());
  // A fixed pseudo-random texture, a drifting background and two objects
  // moving in different directions.
  auto noise = [](int x, int y) { return int(((unsigned(x) * 73856093u) ^ (unsigned(y) * 19349663u)) % 23u); };
  const int shift = index * speed;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // The texture is read at x + shift as well, so it travels with the gradient instead of
      // standing still beneath it.
      int v = 40 + ((x + shift) * 3 + y) % 120 + noise(x + shift, y);
      const int ox = (index * 5) % std::max(1, width - 20), oy = height / 4;
      // Taking the noise from the block's own corner makes its texture move along with it.
      if (x >= ox && x < ox + 20 && y >= oy && y < oy + 20) v = 220 - noise(x - ox, y - oy);
      const int qx = width - 1 - (index * 7) % width, qy = (height / 2 + index * 2) % height;
      if (std::abs(x - qx) < 9 && std::abs(y - qy) < 7) v = 25 + (x - qx) * 4 + (y - qy);
      // The dark block's formula reaches from -13 to 63, so the clamp is needed; 16 to 235 is the
      // usual range of video luma.
      p.y[size_t(y) * size_t(width) + size_t(x)] = BYTE(std::clamp(v, 16, 235));
    }
  for (int y = 0; y < ch; ++y)
    for (int x = 0; x < cw; ++x) {
      // These sums stay within a byte without a clamp: 98 to 156 here and 100 to 154 for the other
      // plane.
      p.cb[size_t(y) * size_t(cw) + size_t(x)] = BYTE(128 + ((x + index) * 2) % 60 - 30);
      p.cr[size_t(y) * size_t(cw) + size_t(x)] = BYTE(100 + (y * 3 + index) % 50 + noise(x, y) / 4);
    }
  return p;
}

// The codec and the one reused frame take their size from the first picture, so all pictures must
// have that size. A failure on the way clears the packets already collected, so the caller never
// gets part of a sequence.
std::vector<std::vector<BYTE>> EncodeFlv1WithFfmpeg(const std::vector<SYuvPicture>& pictures, int quantizer,
                                                    int bitRate, bool fourVectors, int gop) {
  std::vector<std::vector<BYTE>> packets;
  if (pictures.empty()) return packets;
  const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_FLV1);
  AVCodecContext* c = codec ? avcodec_alloc_context3(codec) : nullptr;
  if (!c) return packets;
  c->width = pictures[0].width;
  c->height = pictures[0].height;
  c->time_base = AVRational{1, 25};
  c->framerate = AVRational{25, 1};
  c->gop_size = gop;
  c->max_b_frames = 0;
  c->pix_fmt = AV_PIX_FMT_YUV420P;
  c->thread_count = 1;
  c->flags |= AV_CODEC_FLAG_BITEXACT;
  if (fourVectors) c->flags |= AV_CODEC_FLAG_4MV;
  if (quantizer > 0) {
    c->flags |= AV_CODEC_FLAG_QSCALE;
    // FFmpeg counts quality in lambda units, 118 to one quantizer step, so quantizer 5 becomes
    // 590. The value is also put on each frame below, where the encoder looks for it when the
    // quantizer is fixed.
    c->global_quality = FF_QP2LAMBDA * quantizer;
  } else {
    c->bit_rate = bitRate;
  }
  AVFrame* frame = av_frame_alloc();
  AVPacket* packet = av_packet_alloc();
  bool ok = avcodec_open2(c, codec, nullptr) >= 0;
  if (ok) {
    frame->format = AV_PIX_FMT_YUV420P;
    frame->width = c->width;
    frame->height = c->height;
    ok = av_frame_get_buffer(frame, 0) >= 0;
  }
  auto drain = [&]() {
    while (avcodec_receive_packet(c, packet) >= 0) {
      packets.emplace_back(packet->data, packet->data + packet->size);
      av_packet_unref(packet);
    }
  };
  for (size_t i = 0; ok && i < pictures.size(); ++i) {
    const SYuvPicture& p = pictures[i];
    av_frame_make_writable(frame);
    const int cw = (p.width + 1) / 2, ch = (p.height + 1) / 2;
    // The source planes have no gaps between rows but the frame's rows may be padded, so each row
    // is copied by itself.
    for (int y = 0; y < p.height; ++y)
      std::memcpy(frame->data[0] + ptrdiff_t(y) * frame->linesize[0], &p.y[size_t(y) * size_t(p.width)],
                  size_t(p.width));
    for (int y = 0; y < ch; ++y) {
      std::memcpy(frame->data[1] + ptrdiff_t(y) * frame->linesize[1], &p.cb[size_t(y) * size_t(cw)], size_t(cw));
      std::memcpy(frame->data[2] + ptrdiff_t(y) * frame->linesize[2], &p.cr[size_t(y) * size_t(cw)], size_t(cw));
    }
    frame->pts = int64_t(i);
    frame->quality = c->global_quality;
    ok = avcodec_send_frame(c, frame) >= 0;
    drain();
  }
  if (ok) {
    avcodec_send_frame(c, nullptr);
    drain();
  } else {
    packets.clear();
  }
  av_packet_free(&packet);
  av_frame_free(&frame);
  avcodec_free_context(&c);
  return packets;
}

// Returns the decoder's planes without any colour conversion, cropped from padded rows to the
// visible size, so they can be compared directly with another decoder's.
std::vector<SYuvPicture> DecodeFlv1WithFfmpeg(const std::vector<std::vector<BYTE>>& packets) {
  std::vector<SYuvPicture> pictures;
  const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_FLV1);
  AVCodecContext* c = codec ? avcodec_alloc_context3(codec) : nullptr;
  if (!c) return pictures;
  c->flags |= AV_CODEC_FLAG_BITEXACT;
  c->thread_count = 1;
  if (avcodec_open2(c, codec, nullptr) < 0) {
    avcodec_free_context(&c);
    return pictures;
  }
  AVPacket* packet = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  auto receive = [&]() {
    while (avcodec_receive_frame(c, frame) >= 0) {
      SYuvPicture p;
      p.width = frame->width;
      p.height = frame->height;
      const int cw = (p.width + 1) / 2, ch = (p.height + 1) / 2;
      for (int y = 0; y < p.height; ++y)
        p.y.insert(p.y.end(), frame->data[0] + ptrdiff_t(y) * frame->linesize[0],
                   frame->data[0] + ptrdiff_t(y) * frame->linesize[0] + p.width);
      for (int y = 0; y < ch; ++y) {
        p.cb.insert(p.cb.end(), frame->data[1] + ptrdiff_t(y) * frame->linesize[1],
                    frame->data[1] + ptrdiff_t(y) * frame->linesize[1] + cw);
        p.cr.insert(p.cr.end(), frame->data[2] + ptrdiff_t(y) * frame->linesize[2],
                    frame->data[2] + ptrdiff_t(y) * frame->linesize[2] + cw);
      }
      pictures.push_back(std::move(p));
      av_frame_unref(frame);
    }
  };
  for (const std::vector<BYTE>& bytes : packets) {
    std::vector<BYTE> padded(bytes.size() + AV_INPUT_BUFFER_PADDING_SIZE, 0);
    std::memcpy(padded.data(), bytes.data(), bytes.size());
    packet->data = padded.data();
    packet->size = int(bytes.size());
    if (avcodec_send_packet(c, packet) < 0) break;
    receive();
  }
  // The null packet starts draining, which brings out any picture the decoder still holds; this
  // also happens after a refused packet has ended the loop.
  avcodec_send_packet(c, nullptr);
  receive();
  av_frame_free(&frame);
  av_packet_free(&packet);
  avcodec_free_context(&c);
  return pictures;
}

// Averages the squared differences of the three colour bytes and skips the fourth, which is
// constant. If every colour byte is off by 5, the mean is 25 and the result about 34.2 dB. Empty
// pictures or different sizes give 0, and equal ones return early because the mean would be a zero
// divisor.
double PictureSnr(const std::vector<BYTE>& a, const std::vector<BYTE>& b) {
  if (a.size() != b.size() || a.empty()) return 0;
  double sum = 0;
  size_t n = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    if (i % 4 == 3) continue;
    const double d = double(a[i]) - double(b[i]);
    sum += d * d;
    ++n;
  }
  if (sum == 0) return 100;
  return 10 * std::log10(255.0 * 255.0 / (sum / double(n)));
}

bool WriteFlvWithSound(const std::string& path) {
  CMediaCharacter core;
  CMediaObj& media = core.EditMedia();
  CScreenVideoEncoder encoder(32, 32);
  for (int i = 0; i < 10; ++i) {
    const std::vector<BYTE> picture = PatternPicture(96, 64, i);
    std::vector<BYTE> packet;
    if (!encoder.Encode(picture.data(), 96, 64, i == 0, packet)) return false;
    auto tag = std::make_unique<CFLVTag>(packet.size(), packet.data());
    // An FLV video tag's first byte holds the frame kind in its upper half (1 key, 2 inter) and
    // the codec in its lower half (3, screen video): 0x13 for the first picture and 0x23 for the
    // rest.
    tag->SetKind(BYTE((i == 0 ? 0x10 : 0x20) | 3));
    tag->SetTime(i / 10.0);
    media.AddVideoSample(std::move(tag));
  }
  std::vector<short> sound(11025);
  // The second sine makes half a turn over the 11,025 samples, so the loudness climbs from nothing
  // to its peak in the middle and falls back; the first is a tone of about 123 Hz. The peak of
  // 12000 fits a short.
  for (size_t i = 0; i < sound.size(); ++i)
    sound[i] = short(12000.0 * std::sin(double(i) * 0.07) * std::sin(double(i) * 3.14159 / 11025));
  CMediaObj pcm;
  pcm.OpenPcm(sound.data(), int(sound.size()), 11025, 1, 2);
  for (int i = 0; i < pcm.GetSoundSampleCount(); ++i)
    media.AddSoundSample(std::make_unique<CFLVTag>(*pcm.GetSoundSample(i)));
  media.SetSoundRate(11025);
  // Ten pictures a tenth of a second apart and 11,025 samples at 11,025 Hz both last one second.
  media.SetDurations(1.0, 1.0, 10);
  // The samples added above are screen video; H.263 is named here as the codec before the
  // conversion writes the file.
  core.SetVideoCodec(CMediaCharacter::kCodecH263);
  std::string error;
  return ConvertToFlv(core, 10, path, error);
}

}  // namespace kovrin::test
