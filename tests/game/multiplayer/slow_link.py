"""A slow, lossy link between the games and a server on loopback, as a player far from the server has. It stands on
another loopback address with the server's port number, so that the games reach it by the server's address alone:
the room ticket names the port, and the games take the host from the server's address. TCP, the backend's calls,
passes as it is; each UDP datagram, the room's traffic, is held `delay` seconds on its way in and again on its way
out, and `loss` of them are dropped, by a seeded draw."""

import asyncio
import random
import threading
from urllib.parse import urlsplit


class SlowLink:
    def __init__(self, server_address, host="127.0.0.2", delay=0.1, loss=0.02, seed=44):
        target = urlsplit(server_address)
        self.server = (target.hostname, target.port)
        self.listen = (host, target.port)
        self.address = f"http://{host}:{target.port}"
        self.delay, self.loss = delay, loss
        self.draw = random.Random(seed)
        self.passed = self.dropped = 0
        self.failure = None
        self.loop = asyncio.new_event_loop()
        started = threading.Event()
        self.thread = threading.Thread(target=self.run, args=(started,), daemon=True)
        self.thread.start()
        started.wait(10)
        if self.failure:
            raise self.failure

    def run(self, started):
        asyncio.set_event_loop(self.loop)
        try:
            self.loop.run_until_complete(self.open())
        except OSError as error:
            self.failure = error
        started.set()
        if not self.failure:
            self.loop.run_forever()
        self.loop.close()

    async def open(self):
        self.tcp = await asyncio.start_server(self.pipe_connection, *self.listen)
        self.outward, _ = await self.loop.create_datagram_endpoint(lambda: Datagrams(self.from_game),
                                                                   local_addr=self.listen)
        self.upstream = {}  # a game's address: the socket that speaks for it to the server
        self.waiting = {}  # a game's address: what it sent before that socket was open

    def close(self):
        async def shut():
            self.tcp.close()
            self.outward.close()
            for socket in self.upstream.values():
                socket.close()
            for task in asyncio.all_tasks() - {asyncio.current_task()}:
                task.cancel()
        asyncio.run_coroutine_threadsafe(shut(), self.loop).result(10)
        self.loop.call_soon_threadsafe(self.loop.stop)
        self.thread.join(10)

    def later(self, send, data, *where):
        """Sends after the delay, or never for a dropped datagram."""
        if self.draw.random() < self.loss:
            self.dropped += 1
            return
        self.passed += 1
        self.loop.call_later(self.delay, send, data, *where)

    def from_game(self, data, game):
        if socket := self.upstream.get(game):
            return self.later(socket.sendto, data)
        if game not in self.waiting:
            self.waiting[game] = []
            self.loop.create_task(self.open_upstream(game))
        self.waiting[game].append(data)

    async def open_upstream(self, game):
        back = lambda data, _: self.later(self.outward.sendto, data, game)  # noqa: E731
        socket, _ = await self.loop.create_datagram_endpoint(lambda: Datagrams(back), remote_addr=self.server)
        self.upstream[game] = socket
        for data in self.waiting.pop(game):
            self.later(socket.sendto, data)

    async def pipe_connection(self, reader, writer):
        try:
            server_reader, server_writer = await asyncio.open_connection(*self.server)
        except OSError:
            writer.close()
            return
        await asyncio.gather(pipe(reader, server_writer), pipe(server_reader, writer))


class Datagrams(asyncio.DatagramProtocol):
    def __init__(self, received):
        self.received = received

    def datagram_received(self, data, address):
        self.received(data, address)


async def pipe(reader, writer):
    try:
        while data := await reader.read(65536):
            writer.write(data)
            await writer.drain()
    except (ConnectionError, OSError):
        pass
    finally:
        writer.close()
