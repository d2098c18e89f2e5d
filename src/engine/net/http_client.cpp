/*
 * Runs HTTP requests over one libcurl multi handle without waiting for the network. `Send`
 * prepares a heap-held `Transfer` and puts it in `running`, or in `ended` if it cannot start.
 * `Poll` lets libcurl work, which feeds replies through `ReceiveHeader` and `ReceiveBody`; then
 * `CollectEnded` moves what finished to `ended`, and `CallBack` hands out the responses. A request
 * leaves both lists before its callback runs, so the callback may use or even destroy the client.
 */
#include "engine/net/http_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <utility>

#include "engine/base/log.h"
#include "engine/scene/world.h"

namespace velkor {
namespace {

constexpr float MILLISECONDS_PER_SECOND = 1000;

/// One request from `Send` to its callback. Its easy handle lives as long as it is in the multi handle.
struct Transfer {
  HttpRequestId id = 0;
  HttpRequest request;
  HttpCallback done;
  HttpResponse response;
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  std::size_t maxHeaderBytes = 0;
  std::size_t headerBytes = 0;
  // libcurl writes here for as long as the easy handle lives, so the buffer belongs to the
  // transfer. It stays empty if libcurl has no details to give.
  char errorText[CURL_ERROR_SIZE] = {};

  Transfer() = default;
  Transfer(const Transfer&) = delete;
  Transfer& operator=(const Transfer&) = delete;
  // The easy handle goes first, because it still points to the header list, which libcurl does not
  // copy. By then it must be out of the multi handle, which `Release` sees to.
  ~Transfer() {
    if (easy) curl_easy_cleanup(easy);
    curl_slist_free_all(headers);
  }

  // Replaces the whole response, so a failed request shows no status, headers or partial body.
  void Fail(HttpFailure failure, std::string error) { response = {.failure = failure, .error = std::move(error)}; }
};

using TransferList = std::vector<std::unique_ptr<Transfer>>;

bool EqualWithoutCase(std::string_view a, std::string_view b) {
  // Folds only ASCII letters, whatever the locale.
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  return std::ranges::equal(a, b, {}, lower, lower);
}

std::string_view Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t\r\n");
  // Text of nothing but white space must stop here, as `first` would be no valid start for
  // `substr`.
  if (first == text.npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

std::size_t ReceiveBody(const char* bytes, std::size_t size, std::size_t count, void* self) {
  auto& transfer = *static_cast<Transfer*>(self);
  const std::size_t length = size * count;
  std::string& body = transfer.response.body;
  // Compares with the room left, so that no sum can overflow. With a bound of 100 and 90 bytes
  // held, 10 are left and a piece of 20 is refused whole; `min` keeps the subtraction from going
  // below zero.
  if (length > transfer.request.maxReplyBytes - std::min(body.size(), transfer.request.maxReplyBytes)) {
    transfer.Fail(HttpFailure::TooLarge,
                  fmt::format("the reply is longer than {} bytes", transfer.request.maxReplyBytes));
    return CURL_WRITEFUNC_ERROR;
  }
  body.append(bytes, length);
  return length;
}

/// Takes one line of a header block. A status line begins a block, and only the last block counts: the one after any
/// interim "100 Continue".
std::size_t ReceiveHeader(const char* bytes, std::size_t size, std::size_t count, void* self) {
  auto& transfer = *static_cast<Transfer*>(self);
  const std::string_view line(bytes, size * count);
  // Counts every line, status lines and dropped blocks included, so a run of interim replies
  // cannot get past the bound.
  transfer.headerBytes += line.size();
  if (transfer.headerBytes > transfer.maxHeaderBytes) {
    transfer.Fail(HttpFailure::TooLarge, fmt::format("the reply's headers pass {} bytes", transfer.maxHeaderBytes));
    return CURL_WRITEFUNC_ERROR;
  }
  if (line.starts_with("HTTP/")) {
    transfer.response.headers.clear();
    return line.size();
  }
  // Splits at the first colon only, so a value such as a URL keeps its own. The blank line that
  // ends a block has no colon and adds nothing.
  const std::size_t colon = line.find(':');
  if (colon != line.npos) {
    transfer.response.headers.push_back(
        {std::string(Trimmed(line.substr(0, colon))), std::string(Trimmed(line.substr(colon + 1)))});
  }
  return line.size();
}

const char* MethodName(HttpMethod method) {
  switch (method) {
    case HttpMethod::Get: return "GET";
    case HttpMethod::Head: return "HEAD";
    case HttpMethod::Post: return "POST";
    case HttpMethod::Put: return "PUT";
    case HttpMethod::Patch: return "PATCH";
    case HttpMethod::Delete: return "DELETE";
  }
  return "GET";
}

void SetMethodAndBody(CURL* easy, const HttpRequest& request) {
  if (request.method == HttpMethod::Get) {
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    return;
  }
  if (request.method == HttpMethod::Head) {
    curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    return;
  }
  // Setting the post fields below already makes it a POST; the other methods only swap the verb.
  if (request.method != HttpMethod::Post) curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, MethodName(request.method));
  // A DELETE without a body sends none, while POST, PUT and PATCH send even an empty one, with
  // length 0.
  if (request.method != HttpMethod::Delete || !request.body.empty()) {
    // libcurl keeps this pointer and does not copy the bytes, so `request.body` must stay
    // unchanged until the transfer ends.
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.body.data());
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
  }
}

// Negative times count as 0, and 2.5 s gives 2500. For the whole request libcurl takes 0 as no
// limit.
long Milliseconds(float seconds) { return static_cast<long>(std::max(seconds, 0.0f) * MILLISECONDS_PER_SECOND); }

/// Whether libcurl reads the URL as one of HTTP, with a host. Other schemes are refused here rather than by the
/// transfer, where the same error stands for a reply that is not HTTP.
bool IsHttpUrl(const std::string& url) {
  CURLU* const parsed = curl_url();
  if (!parsed) return false;
  char* scheme = nullptr;
  char* host = nullptr;
  // Without flags, libcurl refuses an address that has no scheme, such as "example.com". The chain
  // stops at the first failure, so `scheme` is read only once it has been set.
  const bool read = curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
                    curl_url_get(parsed, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
                    curl_url_get(parsed, CURLUPART_HOST, &host, 0) == CURLUE_OK;
  const bool http = read && (std::string_view(scheme) == "http" || std::string_view(scheme) == "https");
  curl_free(scheme);
  curl_free(host);
  curl_url_cleanup(parsed);
  return http;
}

/// Makes the easy handle of a transfer whose request is set. False if libcurl refuses it.
bool Prepare(Transfer& transfer, const HttpClientSettings& settings) {
  // libcurl is given pointers into the transfer from here on, so the object must keep its address;
  // moving the `unique_ptr` that owns it does not change that.
  const HttpRequest& request = transfer.request;
  if (!IsHttpUrl(request.url)) return false;
  transfer.easy = curl_easy_init();
  CURL* const easy = transfer.easy;
  if (!easy) return false;
  transfer.maxHeaderBytes = settings.maxHeaderBytes;
  // Requests with a body would otherwise wait a second for a "100 Continue" that our server need not send.
  transfer.headers = curl_slist_append(nullptr, "Expect:");
  for (const HttpHeader& header : request.headers) {
    // libcurl copies the line, so the temporary string may go.
    transfer.headers = curl_slist_append(transfer.headers, fmt::format("{}: {}", header.name, header.value).c_str());
  }
  const bool set = curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str()) == CURLE_OK &&
                   curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK;
  // `CollectEnded` gets back from the easy handle to its transfer through this pointer.
  curl_easy_setopt(easy, CURLOPT_PRIVATE, &transfer);
  // Keeps libcurl from using signals for its timeouts, which would act on the whole process.
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer.errorText);
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer.headers);
  curl_easy_setopt(easy, CURLOPT_USERAGENT, settings.userAgent.c_str());
  curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_1);
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, Milliseconds(request.timeoutSeconds));
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, Milliseconds(settings.connectTimeoutSeconds));
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, ReceiveBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, ReceiveHeader);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, &transfer);
  SetMethodAndBody(easy, request);
  return set;
}

HttpFailure FailureOf(CURLcode code, CURL* easy) {
  switch (code) {
    case CURLE_OK: return HttpFailure::None;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY: return HttpFailure::CannotResolve;
    case CURLE_COULDNT_CONNECT: return HttpFailure::CannotConnect;
    case CURLE_OPERATION_TIMEDOUT: {
      curl_off_t connected = 0;
      curl_easy_getinfo(easy, CURLINFO_CONNECT_TIME_T, &connected);
      // The connect time stays 0 until a connection stands, which tells a host that never answered
      // from a reply that came too late.
      return connected > 0 ? HttpFailure::TimedOut : HttpFailure::CannotConnect;
    }
    case CURLE_FILESIZE_EXCEEDED: return HttpFailure::TooLarge;
    case CURLE_URL_MALFORMAT: return HttpFailure::BadRequest;
    default: return HttpFailure::Broken;
  }
}

/// Fills in the response of a transfer that libcurl has ended, unless a callback of ours already failed it.
void Conclude(Transfer& transfer, CURLcode code) {
  // When a receive callback stops a transfer, libcurl reports a mere write error; the `TooLarge`
  // already recorded says more and must stay.
  if (transfer.response.failure != HttpFailure::None) return;
  const HttpFailure failure = FailureOf(code, transfer.easy);
  if (failure != HttpFailure::None) {
    transfer.Fail(failure, transfer.errorText[0] ? transfer.errorText : curl_easy_strerror(code));
    return;
  }
  long status = 0;
  curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status);
  transfer.response.status = static_cast<int>(status);
}

/// Calls each transfer back, from a list that is the caller's own, so that a callback may destroy the client. One that
/// throws is logged, and the rest are still called.
void CallBack(TransferList ended) {
  for (const std::unique_ptr<Transfer>& transfer : ended) {
    try {
      if (transfer->done) transfer->done(std::move(transfer->response));
    } catch (...) {
      Log::CurrentException("[Http] a request's callback");
    }
  }
}

void StartCurl() {
  static std::once_flag started;
  // `curl_global_init` must come before other libcurl use, and one call serves every client in the
  // process.
  std::call_once(started, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

std::string_view HttpResponse::Header(std::string_view name) const {
  const auto found =
      std::ranges::find_if(headers, [&](const HttpHeader& header) { return EqualWithoutCase(header.name, name); });
  return found == headers.end() ? std::string_view() : std::string_view(found->value);
}

struct HttpClient::Transfers {
  HttpClientSettings settings;
  CURLM* multi = nullptr;
  std::map<HttpRequestId, std::unique_ptr<Transfer>> running;  ///< in the multi handle
  TransferList ended;                                          ///< out of it, not yet called back
  HttpRequestId lastId = 0;

  explicit Transfers(HttpClientSettings givenSettings) : settings(std::move(givenSettings)) {
    StartCurl();
    Open();
  }
  Transfers(const Transfers&) = delete;
  Transfers& operator=(const Transfers&) = delete;
  ~Transfers() { Close(); }

  void Open() {
    multi = curl_multi_init();
    if (!multi) throw std::bad_alloc();
    curl_multi_setopt(multi, CURLMOPT_MAX_HOST_CONNECTIONS, static_cast<long>(settings.maxConnectionsPerHost));
  }

  /// Ends the transfers without calling them back, and closes the connections that were kept open.
  void Close() {
    while (!running.empty()) Release(running.begin()->first);
    curl_multi_cleanup(multi);
    multi = nullptr;
  }

  /// Takes a transfer out of the multi handle, which closes its connection if it is still in use.
  std::unique_ptr<Transfer> Release(HttpRequestId id) {
    const auto found = running.find(id);
    if (found == running.end()) return nullptr;
    // Ownership passes to the caller before the entry goes, since erasing it would otherwise
    // destroy an easy handle that is still in the multi handle.
    std::unique_ptr<Transfer> transfer = std::move(found->second);
    running.erase(found);
    curl_multi_remove_handle(multi, transfer->easy);
    return transfer;
  }

  void CollectEnded() {
    int queued = 0;
    while (const CURLMsg* message = curl_multi_info_read(multi, &queued)) {
      if (message->msg != CURLMSG_DONE) continue;
      Transfer* transfer = nullptr;
      curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
      // Read before `Release`, because removing the handle from the multi handle invalidates
      // `message`.
      const CURLcode code = message->data.result;
      Conclude(*transfer, code);
      ended.push_back(Release(transfer->id));
    }
  }

  TransferList CancelAll() {
    // Requests that had ended but were not yet called back are cancelled too, so a reply that came
    // in is dropped.
    TransferList cancelled = std::exchange(ended, {});
    while (!running.empty()) cancelled.push_back(Release(running.begin()->first));
    for (const std::unique_ptr<Transfer>& transfer : cancelled) transfer->Fail(HttpFailure::Cancelled, "cancelled");
    return cancelled;
  }
};

HttpClient::HttpClient(HttpClientSettings settings) : _transfers(std::make_unique<Transfers>(std::move(settings))) {
  if (_transfers->settings.pollEachFrame) _polling = World::On(Phase::BeforeUpdate).Connect(this, &HttpClient::Poll);
}

HttpClient::~HttpClient() {
  // Comes first, so that no poll of the frame can reach a client that is ending.
  _polling.Disconnect();
  // A callback may send again; what it sends is cancelled in the next round.
  while (_transfers->running.size() + _transfers->ended.size() > 0) CallBack(_transfers->CancelAll());
}

HttpRequestId HttpClient::Send(HttpRequest request, HttpCallback done) {
  auto transfer = std::make_unique<Transfer>();
  // Ids start at 1 and are not used twice, not even after `Reset`, so 0 stays free to mean none.
  transfer->id = ++_transfers->lastId;
  transfer->request = std::move(request);
  transfer->done = std::move(done);
  const HttpRequestId id = transfer->id;
  if (!Prepare(*transfer, _transfers->settings)) {
    transfer->Fail(HttpFailure::BadRequest, fmt::format("\"{}\" is no HTTP address", transfer->request.url));
  } else if (const CURLMcode added = curl_multi_add_handle(_transfers->multi, transfer->easy); added != CURLM_OK) {
    transfer->Fail(HttpFailure::BadRequest, curl_multi_strerror(added));
  } else {
    _transfers->running.emplace(id, std::move(transfer));
    return id;
  }
  // Left for the next `Poll`, so that the caller has the id before the callback runs.
  _transfers->ended.push_back(std::move(transfer));
  return id;
}

bool HttpClient::Cancel(HttpRequestId id) {
  std::unique_ptr<Transfer> transfer = _transfers->Release(id);
  if (!transfer) {
    // Not running, but it may have ended or failed to start and still be waiting for its callback.
    const auto found = std::ranges::find_if(_transfers->ended, [id](const auto& ended) { return ended->id == id; });
    if (found == _transfers->ended.end()) return false;
    transfer = std::move(*found);
    _transfers->ended.erase(found);
  }
  transfer->Fail(HttpFailure::Cancelled, "cancelled");
  TransferList cancelled;
  cancelled.push_back(std::move(transfer));
  CallBack(std::move(cancelled));
  return true;
}

void HttpClient::Reset() {
  TransferList cancelled = _transfers->CancelAll();
  _transfers->Close();
  _transfers->Open();
  // Comes last: the new multi handle is ready for callbacks that send, and the client is not
  // touched after one may have destroyed it.
  CallBack(std::move(cancelled));
}

void HttpClient::Poll() {
  if (!_transfers->running.empty()) {
    int stillRunning = 0;
    curl_multi_perform(_transfers->multi, &stillRunning);
    _transfers->CollectEnded();
  }
  // The exchange empties `ended` first, so a request that fails to start within a callback waits
  // for the next poll. Nothing may follow this call, as a callback may destroy the client.
  if (!_transfers->ended.empty()) CallBack(std::exchange(_transfers->ended, {}));
}

std::size_t HttpClient::InFlight() const { return _transfers->running.size() + _transfers->ended.size(); }

}  // namespace velkor
